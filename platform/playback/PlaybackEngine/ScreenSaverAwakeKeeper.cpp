/*
 * Keeps the desktop awake with one Inhibit call on the session bus; the cookie in its reply is
 * what Release later hands back with UnInhibit. m_held says whether that cookie counts, and
 * m_mutex stays locked through the bus calls, so a Release on another thread waits for a running
 * Hold. If the bus or the service fails, m_held stays false and the next Hold tries again.
 */
#include "playback/PlaybackEngine/ScreenSaverAwakeKeeper.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <glog/logging.h>

namespace Zelmar {
namespace Player {

namespace {

const char* const Service = "org.freedesktop.ScreenSaver";
const char* const Path = "/org/freedesktop/ScreenSaver";
const char* const Interface = "org.freedesktop.ScreenSaver";
// A bus that hangs must not hold up the engine for long.
constexpr int CallTimeoutMs = 500;

} // namespace

ScreenSaverAwakeKeeper::~ScreenSaverAwakeKeeper()
{
    Release();
}

void ScreenSaverAwakeKeeper::Hold()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holds are not counted: three in a row make one Inhibit, and a single Release ends it.
    if (m_held) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("MediaOstrel") << QStringLiteral("Playing a preview");
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    if (!reply.isValid()) {
        LOG(INFO) << "The screen saver cannot be held off: " << reply.error().message().toStdString();
        return;
    }
    m_cookie = reply.value();
    m_held = true;
}

void ScreenSaverAwakeKeeper::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_held) {
        return;
    }
    // Cleared before the bus is looked at, so a lost connection still leaves the next Hold free to
    // ask again.
    m_held = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("UnInhibit"));
    call << m_cookie;
    // No answer is needed: the service also drops the hold when this program's connection ends.
    bus.call(call, QDBus::NoBlock);
}

} // namespace Player
} // namespace Zelmar
