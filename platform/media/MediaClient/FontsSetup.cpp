/*
 * Registers a folder's font files with Qt on a worker thread that the constructor starts and the
 * destructor joins. The worker counts its progress in atomics and sets the finished flag under the
 * mutex, which wakes the waiters.
 */
#include "media/MediaClient/FontsSetup.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <glog/logging.h>

namespace Zelmar {
namespace ClientAPI {

FontsSetup::FontsSetup(const ioPath& folder)
{
    // The folder is captured by value because the caller's path may be gone before the thread
    // reads it.
    m_thread = std::thread([this, folder] { Run(folder); });
}

FontsSetup::~FontsSetup()
{
    Stop();
}

void FontsSetup::Stop()
{
    // The flag is tested between files, so the join may last as long as one font's registration.
    m_stopRequested = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool FontsSetup::WaitForFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_finishedChanged.wait_for(lock, timeout, [this] { return m_finished; });
}

bool FontsSetup::IsFinished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

void FontsSetup::Run(const ioPath& folder)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        LOG(ERROR) << "Fonts are not set up: there is no GUI application";
    } else {
        const QDir directory(QString::fromStdString(folder.ToUtf8()));
        const QStringList files = directory.entryList(
            { "*.ttf", "*.otf", "*.ttc", "*.TTF", "*.OTF", "*.TTC" }, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& file : files) {
            if (m_stopRequested) {
                break;
            }
            const QString path = directory.filePath(file);
            ++m_tried;
            if (QFontDatabase::addApplicationFont(path) >= 0) {
                ++m_registered;
            } else {
                LOG(WARNING) << "Font not registered: " << path.toStdString();
            }
        }
        LOG(INFO) << "Fonts registered from " << folder.ToUtf8() << ": " << m_registered.load();
    }
    {
        // Reached also after a stop or without a GUI application, so finished does not mean that
        // fonts were registered.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_finishedChanged.notify_all();
}

} // namespace ClientAPI
} // namespace Zelmar
