#pragma once

#include "stats/SessionStats/ISessionTracker.h"

#include <QMetaObject>
#include <QString>

class QCoreApplication;

namespace Zelmar { namespace Tracking {

// Tells sessions that ended cleanly from those that did not. Each session leaves a marker file
// "<id>.session" holding its process id in the folder "sessions" of the user's data folder, and
// removes it when it ends cleanly. A marker found at start whose process no longer runs belongs
// to a session that crashed or was killed; it is reported once and removed. Markers of processes
// still running (other instances) are left alone.
class SessionTracker : public ISessionTracker {
public:
    // endOnQuit: the session ends cleanly once application has left its event loop (aboutToQuit),
    // so a failure while tearing down after the user quit is not counted; otherwise it ends when
    // this object is destroyed.
    SessionTracker(QCoreApplication* application, bool endOnQuit);
    ~SessionTracker() override;

    std::string SessionId() const override { return m_sessionId; }
    std::deque<std::string> BadSessionsList() const override { return m_badSessions; }

    // The folder of the marker files.
    static QString MarkerFolder();

private:
    void EndSession();

    std::string m_sessionId;
    std::deque<std::string> m_badSessions;
    QString m_markerPath;
    QMetaObject::Connection m_quitConnection;
};

}} // namespace Zelmar::Tracking
