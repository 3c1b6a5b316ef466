#include "IPC/ReceivedFilesAdder.h"

#include "base/LogControl/LogThrottle.h"
#include "media/OstrelCore/MediaProber.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QFileInfo>
#include <QThreadPool>

#include <glog/logging.h>

#include <mutex>
#include <string>

namespace Zelmar {
namespace Ostrel {

// Lets a worker that finished its checks reach the forwarder only while the adder lives.
struct ReceivedFilesAdder::Gate {
    std::mutex mutex;
    Util::FunctorExecutionForwarder* forwarder = nullptr;
};

ReceivedFilesAdder::ReceivedFilesAdder(AddFunction add)
    : m_add(std::move(add))
    , m_forwarder(std::make_unique<Util::FunctorExecutionForwarder>())
    , m_gate(std::make_shared<Gate>())
{
    m_gate->forwarder = m_forwarder.get();
}

ReceivedFilesAdder::~ReceivedFilesAdder()
{
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    m_gate->forwarder = nullptr;
}

namespace {

// A peer decides how many paths a call holds and how often it calls: a line per skipped path, or
// even per call, would let it fill the disk with the log. Each call is told in one line, and only
// so many of them.
Logging::LogThrottle g_skipLines;

void LogSkipped(std::size_t skipped, std::size_t received, std::size_t unchecked)
{
    long long leftOut = 0;
    if (!g_skipLines.Admit(&leftOut)) {
        return;
    }
    LOG(WARNING) << "IPC: skipped " << skipped << " of " << received
                 << " received paths that are no readable media file or folder"
                 << (unchecked > 0 ? ", " + std::to_string(unchecked) + " of them unchecked: too many files are open"
                                   : std::string())
                 << Logging::LogThrottle::LeftOutNote(leftOut);
}

// The readable folders and media files among the paths, made absolute, each once; how many
// named nothing that goes to the list, and how many of those could not be looked at for want of
// file descriptors.
QStringList Accept(const std::vector<ioPath>& paths, std::size_t& skipped, std::size_t* unchecked = nullptr)
{
    QStringList accepted;
    skipped = 0;
    if (unchecked) {
        *unchecked = 0;
    }
    for (const ioPath& path : paths) {
        const QString text = QString::fromStdString(path.ToUtf8());
        if (text.isEmpty()) {
            continue;
        }
        const QFileInfo info(text);
        if (!info.exists() || !info.isReadable() || !(info.isFile() || info.isDir())) {
            ++skipped;
        } else if (int openError = 0; info.isFile()
                   && !MediaProber::LooksLikeMedia(ioPath(info.absoluteFilePath().toStdString()), &openError)) {
            // A peer's text file or random bytes would only become a "Cannot Open" row.
            ++skipped;
            if (unchecked && MediaProber::IsOutOfFileDescriptors(openError)) {
                ++*unchecked;
            }
        } else {
            accepted.append(info.absoluteFilePath());
        }
    }
    accepted.removeDuplicates();
    return accepted;
}

} // namespace

QStringList ReceivedFilesAdder::AcceptablePaths(const std::vector<ioPath>& paths)
{
    std::size_t skipped = 0;
    std::size_t unchecked = 0;
    const QStringList accepted = Accept(paths, skipped, &unchecked);
    if (skipped > 0) {
        LogSkipped(skipped, paths.size(), unchecked);
    }
    return accepted;
}

bool ReceivedFilesAdder::WouldAddAll(const std::vector<ioPath>& paths)
{
    std::vector<ioPath> named;
    for (const ioPath& path : paths) {
        if (!path.ToUtf8().empty()) {
            named.push_back(path);
        }
    }
    if (named.empty()) {
        return false;
    }
    QStringList distinct;
    for (const ioPath& path : named) {
        distinct.append(QFileInfo(QString::fromStdString(path.ToUtf8())).absoluteFilePath());
    }
    distinct.removeDuplicates();
    std::size_t skipped = 0;
    // Not logged here: the list's own check of the same paths says what it skipped.
    return Accept(named, skipped).size() == distinct.size();
}

void ReceivedFilesAdder::OnAddFiles(const std::vector<ioPath>& paths)
{
    if (paths.empty()) {
        return;
    }
    const std::weak_ptr<Gate> weakGate = m_gate;
    QThreadPool::globalInstance()->start([this, weakGate, paths] {
        const QStringList accepted = AcceptablePaths(paths);
        const std::shared_ptr<Gate> gate = weakGate.lock();
        if (accepted.isEmpty() || !gate) {
            return;
        }
        std::lock_guard<std::mutex> lock(gate->mutex);
        if (gate->forwarder) {
            // Runs only while the forwarder, and so this adder, still exists.
            gate->forwarder->Forward([this, accepted] {
                if (m_add) {
                    m_add(accepted);
                }
            });
        }
    });
}

} // namespace Ostrel
} // namespace Zelmar
