#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace Zelmar {
namespace App {

// Deals with an instance that still holds the single-instance lock.
class OtherInstancesHandler : public QObject {
    Q_OBJECT
public:
    OtherInstancesHandler(const QString& id, QObject* parent = nullptr);

    // Waits up to timeoutMs for the other instance to go; true when this process then holds the lock.
    bool waitForOtherInstance(int timeoutMs);
    // Asks the running instance to come to the front (flag 1) and to add the files (made
    // absolute). When it answers, this start has nothing left to do. A running instance kept busy
    // (by a flood of other connections) is asked again until it answers, for HandOverTimeoutMs
    // at most, and no longer.
    void processInstances(int flags, const QStringList& files = {});
    bool shouldTerminateApp() const { return m_terminate; }
    // How many times the running instance was asked, for the log.
    int Attempts() const { return m_attempts; }

    static constexpr int HandOverTimeoutMs = 3000;
    void SetHandOverTimeout(int milliseconds) { m_handOverTimeoutMs = milliseconds; }

private:
    bool AskOnce(const QByteArray& request, int timeoutMs);

    QString m_id;
    bool m_terminate = false;
    // The lock was free when nobody answered: this process holds it now.
    bool m_instanceGone = false;
    int m_attempts = 0;
    int m_handOverTimeoutMs = HandOverTimeoutMs;
};

} // namespace App
} // namespace Zelmar
