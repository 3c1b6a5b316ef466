#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace Zelmar { namespace App {

// Deals with an instance that still holds the single-instance lock.
class OtherInstancesHandler : public QObject {
    Q_OBJECT
public:
    OtherInstancesHandler(const QString& id, QObject* parent = nullptr);

    // Waits up to timeoutMs for the other instance to go; true when this process then holds the lock.
    bool waitForOtherInstance(int timeoutMs);
    // Asks the running instance to come to the front (flag 1) and to add the files (made
    // absolute). When it answers, this start has nothing left to do.
    void processInstances(int flags, const QStringList& files = {});
    bool shouldTerminateApp() const { return m_terminate; }

private:
    QString m_id;
    bool m_terminate = false;
};

}} // namespace Zelmar::App
