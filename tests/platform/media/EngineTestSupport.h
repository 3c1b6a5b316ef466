#pragma once

#include "media/Engine/JobResult.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/TranscodeJob.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Zelmar {
namespace Test {

// A source with its first video stream, every audio stream and every subtitle stream (copied).
Proc::JobInput InputOf(const std::string& path);

// Runs a job to its end on a runner of its own; fails the test when no result comes in time.
// onProgress, when given, is also told each progress report, on the runner's thread.
struct RunOutcome {
    Proc::JobResult result;
    int results = 0;
    std::vector<std::pair<int, int>> progress;
};
RunOutcome RunJob(Proc::TranscodeJob job, const std::string& temporaryDir,
    std::chrono::seconds timeout = std::chrono::seconds(60),
    const std::function<void(int percent, int remaining)>& onProgress = {});

// Every file below a folder, names relative to it.
std::vector<std::string> FilesIn(const std::string& folder);

} // namespace Test
} // namespace Zelmar
