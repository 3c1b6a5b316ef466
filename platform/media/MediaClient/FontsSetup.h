#pragma once

#include "base/FilePath/ioPath.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Zelmar {
namespace ClientAPI {

// Makes the fonts the program ships (".ttf", ".otf", ".ttc" files of a folder) known to Qt's
// font database, on a thread of its own since reading many fonts takes a while. The thread is
// stopped and joined by Stop() or the destructor, so it never outlives the application object
// whose font database it fills. Needs a QGuiApplication.
class FontsSetup {
public:
    explicit FontsSetup(const ioPath& folder);
    ~FontsSetup();

    FontsSetup(const FontsSetup&) = delete;
    FontsSetup& operator=(const FontsSetup&) = delete;

    // Stops after the font being read and waits for the thread.
    void Stop();
    // Waits at most timeout for the thread to finish; true when it has.
    bool WaitForFinished(std::chrono::milliseconds timeout);
    bool IsFinished() const;
    // Fonts registered so far, and files that were tried (registered or not).
    int GetRegisteredCount() const { return m_registered.load(); }
    int GetTriedCount() const { return m_tried.load(); }

private:
    void Run(const ioPath& folder);

    std::atomic<bool> m_stopRequested { false };
    std::atomic<int> m_registered { 0 };
    std::atomic<int> m_tried { 0 };
    mutable std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace ClientAPI
} // namespace Zelmar
