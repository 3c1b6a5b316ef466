#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Zelmar { namespace Profiler {

// Profile samples taken from threads, per thread in the order the samples were opened.
class Results {
public:
    struct Sample {
        std::string name;
        // How many samples were open around this one.
        int depth = 0;
        std::chrono::microseconds duration{0};
        // False for a sample still running when the results were taken: duration is the time so far.
        bool finished = true;
    };

    struct ThreadEntry {
        std::thread::id threadId;
        std::vector<Sample> samples;
    };

    ThreadEntry& findOrAdd(std::thread::id threadId);
    const ThreadEntry* find(std::thread::id threadId) const;

    std::vector<ThreadEntry> threads;
};

}} // namespace Zelmar::Profiler
