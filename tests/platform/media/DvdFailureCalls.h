/*
 * Collects failure callbacks under a mutex, so a test can wait for the first one and then count or
 * inspect them.
 */
#pragma once

#include "media/OstrelCore/TranscoderModel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Test {

// Records the failure callbacks of DVD folders, which come from the probing threads.
struct DvdFailureCalls {
    std::mutex mutex;
    std::condition_variable called;
    std::vector<std::pair<ioPath, Proc::TranscodingErrors>> calls;

    TranscoderModel::DvdOpenCallback Callback()
    {
        // The lambda keeps a pointer to this object, which must therefore outlive the last
        // possible call.
        return [this](const ioPath& path, Proc::TranscodingErrors code) {
            std::lock_guard<std::mutex> lock(mutex);
            calls.emplace_back(path, code);
            called.notify_all();
        };
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A call that came before the wait is seen at once; false means none came within 20
        // seconds.
        return called.wait_for(lock, std::chrono::seconds(20), [&] { return !calls.empty(); });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }
};

} // namespace Test
} // namespace Zelmar
