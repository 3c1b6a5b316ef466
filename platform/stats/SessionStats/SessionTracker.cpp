/*
 * Detects unclean ends through files that outlive the process. The constructor works in a fixed
 * order: it makes the folder, sorts the markers found there into running and dead, writes its own,
 * then hooks the quit signal if asked. After construction m_markerPath is non-empty only if the
 * marker was written, and EndSession clears it, so a second end, by the destructor after the
 * signal, does nothing.
 */
#include "stats/SessionStats/SessionTracker.h"

#include "base/FilePath/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <glog/logging.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Zelmar {
namespace Tracking {

namespace {

const char* const MarkerSuffix = ".session";

bool ProcessRuns(qint64 pid)
{
    // kill takes zero and negative ids as process groups, so they must not reach it.
    if (pid <= 0) {
        return false;
    }
    if (pid == static_cast<qint64>(::getpid())) {
        return true;
    }
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // may not be signalled, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString SessionTracker::MarkerFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/sessions");
}

SessionTracker::SessionTracker(QCoreApplication* application, bool endOnQuit)
    : m_sessionId(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString())
{
    QDir folder(MarkerFolder());
    if (!folder.mkpath(QStringLiteral("."))) {
        LOG(WARNING) << "Session markers unavailable: cannot create " << folder.path().toStdString();
        return;
    }

    // QDir::Time puts the newest first; Reversed turns that into the oldest-first order of
    // BadSessionsList.
    const QFileInfoList markers = folder.entryInfoList(
        { QStringLiteral("*") + QLatin1String(MarkerSuffix) }, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& marker : markers) {
        // A marker holds a process id; what is no regular file (a named pipe would never answer) is none.
        QByteArray content;
        bool readable
            = Core::ReadRegularFile(marker.filePath(), 64, content).status == Core::RegularFileRead::Status::Read;
        // readable now also tells whether the text was a number: "1234" passes, while "abc" or an
        // empty file fails and the marker counts as a dead session's.
        const qint64 pid = readable ? content.trimmed().toLongLong(&readable) : 0;
        if (readable && ProcessRuns(pid)) {
            continue;
        }
        m_badSessions.push_back(marker.completeBaseName().toStdString());
        QFile::remove(marker.filePath());
    }

    m_markerPath = folder.filePath(QString::fromStdString(m_sessionId) + QLatin1String(MarkerSuffix));
    // QSaveFile puts the file under its final name only at commit, so another instance scanning
    // the folder does not meet a half-written marker.
    QSaveFile marker(m_markerPath);
    if (!marker.open(QIODevice::WriteOnly) || marker.write(QByteArray::number(static_cast<qint64>(::getpid()))) < 0
        || !marker.commit()) {
        LOG(WARNING) << "Session marker not written: " << m_markerPath.toStdString();
        m_markerPath.clear();
    }
    if (!m_badSessions.empty()) {
        LOG(WARNING) << m_badSessions.size() << " earlier session(s) did not end cleanly";
    }

    if (endOnQuit && application) {
        m_quitConnection = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { EndSession(); });
    }
}

SessionTracker::~SessionTracker()
{
    // The connected lambda captures this and must not be called once the object is gone.
    QObject::disconnect(m_quitConnection);
    EndSession();
}

void SessionTracker::EndSession()
{
    if (!m_markerPath.isEmpty()) {
        QFile::remove(m_markerPath);
        m_markerPath.clear();
    }
}

} // namespace Tracking
} // namespace Zelmar
