#include "IPC/ReceivedFilesAdder.h"

#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <QFileInfo>

#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {

ReceivedFilesAdder::ReceivedFilesAdder(AddFunction add)
    : m_add(std::move(add))
    , m_forwarder(std::make_unique<Util::FunctorExecutionForwarder>())
{
}

ReceivedFilesAdder::~ReceivedFilesAdder() = default;

QStringList ReceivedFilesAdder::AcceptablePaths(const std::vector<ioPath>& paths)
{
    QStringList accepted;
    for (const ioPath& path : paths) {
        const QString text = QString::fromStdString(path.ToUtf8());
        if (text.isEmpty()) {
            continue;
        }
        const QFileInfo info(text);
        if (info.exists() && info.isReadable() && (info.isFile() || info.isDir())) {
            accepted.append(info.absoluteFilePath());
        } else {
            LOG(WARNING) << "IPC: skipped a received path that is no readable file or folder";
        }
    }
    accepted.removeDuplicates();
    return accepted;
}

void ReceivedFilesAdder::OnAddFiles(const std::vector<ioPath>& paths)
{
    // Checking touches the disk; that is done here, off the GUI thread.
    const QStringList accepted = AcceptablePaths(paths);
    if (accepted.isEmpty()) {
        return;
    }
    m_forwarder->Forward([this, accepted] {
        if (m_add) {
            m_add(accepted);
        }
    });
}

} // namespace Ostrel
} // namespace Zelmar
