#include "IPC/ReceivedFilesAdder.h"

#include "media/OstrelCore/MediaProber.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QFileInfo>
#include <QThreadPool>

#include <glog/logging.h>

#include <mutex>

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

QStringList ReceivedFilesAdder::AcceptablePaths(const std::vector<ioPath>& paths)
{
    QStringList accepted;
    for (const ioPath& path : paths) {
        const QString text = QString::fromStdString(path.ToUtf8());
        if (text.isEmpty()) {
            continue;
        }
        const QFileInfo info(text);
        if (!info.exists() || !info.isReadable() || !(info.isFile() || info.isDir())) {
            LOG(WARNING) << "IPC: skipped a received path that is no readable file or folder";
        } else if (info.isFile() && !MediaProber::LooksLikeMedia(ioPath(info.absoluteFilePath().toStdString()))) {
            // A peer's text file or random bytes would only become a "Cannot Open" row.
            LOG(WARNING) << "IPC: skipped a received file that is not media";
        } else {
            accepted.append(info.absoluteFilePath());
        }
    }
    accepted.removeDuplicates();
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
    return AcceptablePaths(named).size() == distinct.size();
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
