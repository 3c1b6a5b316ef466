#pragma once

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Zelmar {
namespace ConversionTest {

// Converts the item in one run of its own, with its temporary files in temporary, and waits for
// the result at most two minutes; true only when the run finished, succeeded and was not aborted.
inline bool Convert(const std::shared_ptr<DataItem>& item, const QString& temporary)
{
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(temporary.toStdString()));
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        success = result.success && !result.aborted;
        done.notify_all();
    });
    if (!transcoder.ReadyToStart()) {
        return false;
    }
    transcoder.Start({ item });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait_for(lock, std::chrono::seconds(120), [&] { return finished; });
    return finished && success;
}

} // namespace ConversionTest
} // namespace Zelmar
