/*
 * Shows a batch's progress on the application's launcher icon by sending D-Bus signals.
 * SetProgress and Clear compare with the last state and pass only changes to Send, which
 * broadcasts them without waiting for a reply.
 */
#include "MainWindow/TaskbarProgress.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>

namespace Zelmar {

namespace {
const char* const Interface = "com.canonical.Unity.LauncherEntry";
}

TaskbarProgress::TaskbarProgress()
    : TaskbarProgress(QDBusConnection::sessionBus(), DefaultApplicationUri())
{
}

TaskbarProgress::TaskbarProgress(const QDBusConnection& bus, const QString& applicationUri)
    : m_bus(bus)
    , m_applicationUri(applicationUri)
{
}

QString TaskbarProgress::DefaultApplicationUri()
{
    QString desktopFile = QGuiApplication::desktopFileName();
    if (desktopFile.isEmpty()) {
        desktopFile = QStringLiteral("mediaostrel");
    }
    if (!desktopFile.endsWith(QLatin1String(".desktop"))) {
        desktopFile += QStringLiteral(".desktop");
    }
    return QStringLiteral("application://") + desktopFile;
}

QString TaskbarProgress::ObjectPath()
{
    return QStringLiteral("/com/mediaostrel/LauncherEntry");
}

void TaskbarProgress::SetProgress(int percent)
{
    // Clamped before the comparison, so 130 after 100 counts as no change.
    percent = std::clamp(percent, 0, 100);
    // A batch reports often; the dock hears only what it would show differently.
    if (m_visible && percent == m_percent) {
        return;
    }
    m_percent = percent;
    m_visible = true;
    Send(percent / 100.0, true);
}

void TaskbarProgress::Clear()
{
    if (!m_visible) {
        return;
    }
    // With the flag down, the next SetProgress sends even if its percentage is the one shown
    // before.
    m_visible = false;
    m_percent = -1;
    Send(0.0, false);
}

void TaskbarProgress::Send(double progress, bool visible)
{
    // Without a session bus the update is dropped silently, and the caller carries on.
    if (!m_bus.isConnected()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath(), QLatin1String(Interface), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), progress);
    properties.insert(QStringLiteral("progress-visible"), visible);
    signal << m_applicationUri << properties;
    m_bus.send(signal);
}

} // namespace Zelmar
