/*
 * Talks to the desktop over D-Bus: the session bus reaches the file manager, the system bus
 * reaches logind. The public functions only choose the bus and the method name; the Details
 * functions build the messages and handle the replies. Showing files and asking for abilities are
 * asynchronous and need a running event loop, while power off and hibernate block the caller until
 * logind replies or the timeout ends.
 */
#include "ui/QtUtil/SystemActions.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Zelmar::Util {

namespace {

// Doubles as the interface name in the ShowItems call.
const char* const kFileManagerService = "org.freedesktop.FileManager1";
const char* const kFileManagerPath = "/org/freedesktop/FileManager1";
const char* const kLoginService = "org.freedesktop.login1";
const char* const kLoginPath = "/org/freedesktop/login1";
const char* const kLoginManager = "org.freedesktop.login1.Manager";

// logind answers at once; the bound only keeps a hung bus from freezing the window.
constexpr int kLoginTimeoutMs = 5000;

QString ToQString(const ioPath& path)
{
    return QString::fromStdString(path.string());
}

void OpenFolder(const QString& folder)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        LOG(WARNING) << "Cannot open folder " << folder.toStdString();
    }
}

} // namespace

void ExploreFile(const ioPath& folder, const std::vector<ioPath>& files)
{
    QStringList names;
    for (const ioPath& file : files) {
        names << ToQString(file);
    }
    Details::ExploreFileOn(QDBusConnection::sessionBus(), ToQString(folder), names);
}

void ExploreFile(const ioPath& path)
{
    // For /videos/a.mp4 the folder is /videos and the list holds the full path, which
    // ExploreFileOn uses as it is because it is absolute.
    ExploreFile(path.parent_path(), { path });
}

bool TurnOffSystem()
{
    // Runs synchronously, so the calling thread can stand still for up to kLoginTimeoutMs.
    return Details::CallLoginManager(QDBusConnection::systemBus(), QStringLiteral("PowerOff"));
}

bool HibernateSystem()
{
    return Details::CallLoginManager(QDBusConnection::systemBus(), QStringLiteral("Hibernate"));
}

void QueryCanTurnOffSystem(std::function<void(bool)> answer)
{
    Details::QueryLoginManager(QDBusConnection::systemBus(), QStringLiteral("CanPowerOff"), std::move(answer));
}

void QueryCanHibernateSystem(std::function<void(bool)> answer)
{
    Details::QueryLoginManager(QDBusConnection::systemBus(), QStringLiteral("CanHibernate"), std::move(answer));
}

namespace Details {

void QueryLoginManager(const QDBusConnection& systemBus, const QString& method, std::function<void(bool)> answer)
{
    if (!systemBus.isConnected()) {
        // Deferred to the event loop even though the result is known, so that answer does not run
        // before this function has returned, just as with a real reply.
        QTimer::singleShot(0, [answer] { answer(false); });
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kLoginService),
        QString::fromLatin1(kLoginPath), QString::fromLatin1(kLoginManager), method);
    // The watcher has no parent and is released by its own finished handler.
    auto* watcher = new QDBusPendingCallWatcher(systemBus.asyncCall(message, kLoginTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [answer](QDBusPendingCallWatcher* call) {
        const QDBusMessage reply = call->reply();
        // An error reply, a timeout, a reply without arguments and any other text, such as
        // logind's "challenge" (a password would be needed), all count as no.
        const bool yes = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().first().toString() == QLatin1String("yes");
        // The watcher is still emitting its signal here, so it must not be deleted directly.
        call->deleteLater();
        answer(yes);
    });
}

void ExploreFileOn(const QDBusConnection& sessionBus, const QString& folder, const QStringList& files)
{
    QStringList uris;
    for (const QString& file : files) {
        // With folder /videos, "a.mp4" becomes /videos/a.mp4, while /tmp/b.mp4 keeps its own path;
        // cleanPath below then resolves "." and ".." parts.
        const QString absolute = QFileInfo(file).isAbsolute() ? file : QDir(folder).filePath(file);
        // ShowItems expects URIs, not paths: full encoding turns a space into %20, for instance.
        uris << QUrl::fromLocalFile(QDir::cleanPath(absolute)).toString(QUrl::FullyEncoded);
    }
    if (uris.isEmpty() || !sessionBus.isConnected()) {
        OpenFolder(folder);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kFileManagerService),
        QString::fromLatin1(kFileManagerPath), QString::fromLatin1(kFileManagerService), QStringLiteral("ShowItems"));
    message << uris << QString();
    // Asynchronous: starting a file manager through bus activation can take a while, and the
    // folder is still opened the plain way if none answers. The application owns the watcher
    // so that a reply still on its way when the program ends does not leave it behind.
    auto* watcher = new QDBusPendingCallWatcher(sessionBus.asyncCall(message), QCoreApplication::instance());
    // The folder is captured by value because this function has returned long before the reply
    // arrives. Success needs no further action; only an error leads to the plain folder.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* call) {
        if (call->isError()) {
            LOG(WARNING) << "File manager did not show the files: " << call->error().message().toStdString();
            OpenFolder(folder);
        }
        call->deleteLater();
    });
}

bool CallLoginManager(const QDBusConnection& systemBus, const QString& method)
{
    if (!systemBus.isConnected()) {
        LOG(WARNING) << "No system bus for " << method.toStdString();
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kLoginService),
        QString::fromLatin1(kLoginPath), QString::fromLatin1(kLoginManager), method);
    // Not interactive: nobody may be at the machine when a long batch ends.
    message << false;
    // A timeout also comes back as an error message, so the type check below covers refusal and
    // silence alike. A true result means that logind accepted the request, not that the machine
    // has already gone down.
    const QDBusMessage reply = systemBus.call(message, QDBus::Block, kLoginTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        LOG(WARNING) << method.toStdString() << " refused: " << reply.errorMessage().toStdString();
        return false;
    }
    return true;
}

} // namespace Details

} // namespace Zelmar::Util
