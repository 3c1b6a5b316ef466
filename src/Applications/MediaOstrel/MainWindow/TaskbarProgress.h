#pragma once

#include <QDBusConnection>
#include <QString>

namespace Zelmar {

// The batch's progress on the program's launcher or task bar entry. Docks and task bars that
// show progress (KDE's, the Dock extensions, Unity's) listen on the session bus for the launcher
// entry signal of the program's desktop file; with no listener, or no bus at all, nothing
// happens and nothing fails.
class TaskbarProgress {
public:
    TaskbarProgress();
    TaskbarProgress(const QDBusConnection& bus, const QString& applicationUri);

    // The application URI the signal names: "application://<desktop file>".
    static QString DefaultApplicationUri();
    static QString ObjectPath();

    // percent of 100, shown on the entry.
    void SetProgress(int percent);
    // No batch runs: the entry shows no progress.
    void Clear();
    bool IsShown() const { return m_visible; }

private:
    void Send(double progress, bool visible);

    QDBusConnection m_bus;
    QString m_applicationUri;
    bool m_visible = false;
    int m_percent = -1;
};

} // namespace Zelmar
