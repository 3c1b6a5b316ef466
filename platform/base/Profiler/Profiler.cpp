/*
 * Records named time samples in a thread_local profile that holds a stack of open samples and a
 * list of recorded entries. open adds to both, and the slot of an open sample links it to its
 * entry; commit and close fill that entry in through Finish. flushThisThread moves the entries out
 * and cuts those links, and makeReport turns such results into text.
 */
#include "base/Profiler/Profiler.h"

#include <iomanip>
#include <sstream>
#include <vector>

namespace Zelmar { namespace Profiler {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kNoSlot = static_cast<size_t>(-1);

struct OpenSample {
    std::string name;
    Clock::time_point start;
    // Position of the sample's entry among the recorded ones; kNoSlot once its time is fixed or its
    // entry went with a flush.
    size_t slot = kNoSlot;
    bool committed = false;
};

struct ThreadProfile {
    std::vector<OpenSample> open;
    std::vector<Results::Sample> recorded;
};

ThreadProfile& ThisThread()
{
    // One profile for each thread, created at its first use there; no other thread reaches it
    // through this function.
    thread_local ThreadProfile profile;
    return profile;
}

std::chrono::microseconds Since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

// Fixes the time of the open sample at index; an entry lost to a flush is recorded afresh.
void Finish(ThreadProfile& profile, size_t index)
{
    OpenSample& sample = profile.open[index];
    const auto duration = Since(sample.start);
    if (sample.slot != kNoSlot) {
        Results::Sample& entry = profile.recorded[sample.slot];
        entry.duration = duration;
        entry.finished = true;
    } else {
        // The index serves as depth, because exactly that many samples were opened before this one
        // and are still open.
        profile.recorded.push_back(Results::Sample{sample.name, static_cast<int>(index), duration, true});
    }
    sample.slot = kNoSlot;
}

} // namespace

void Profiler::addMicroseconds(const std::string& name, int64_t microseconds)
{
    ThreadProfile& profile = ThisThread();
    // The time is already known, so the entry is finished at once and never enters the open stack;
    // its depth places it inside the samples open now.
    profile.recorded.push_back(Results::Sample{
        name, static_cast<int>(profile.open.size()), std::chrono::microseconds(microseconds), true});
}

void Profiler::open(const std::string& name)
{
    ThreadProfile& profile = ThisThread();
    const int depth = static_cast<int>(profile.open.size());
    profile.recorded.push_back(Results::Sample{name, depth, std::chrono::microseconds(0), false});
    profile.open.push_back(OpenSample{name, Clock::now(), profile.recorded.size() - 1, false});
}

void Profiler::commit()
{
    ThreadProfile& profile = ThisThread();
    // Searches from the innermost outwards. With A and B open, B inside A, the first commit fixes
    // B, the second A, and a third does nothing.
    for (size_t i = profile.open.size(); i-- > 0;) {
        if (!profile.open[i].committed) {
            Finish(profile, i);
            profile.open[i].committed = true;
            return;
        }
    }
}

void Profiler::close()
{
    ThreadProfile& profile = ThisThread();
    if (profile.open.empty()) {
        return;
    }
    // A committed sample keeps the time it got then; closing it only takes it off the stack.
    if (!profile.open.back().committed) {
        Finish(profile, profile.open.size() - 1);
    }
    profile.open.pop_back();
}

Results Profiler::flushThisThread()
{
    ThreadProfile& profile = ThisThread();
    Results results;
    Results::ThreadEntry& entry = results.findOrAdd(std::this_thread::get_id());
    // The new entry's list is empty, so the swap leaves the thread with no recorded entries, while
    // each slot still fits the same position in entry.samples.
    entry.samples.swap(profile.recorded);
    for (OpenSample& sample : profile.open) {
        if (sample.slot != kNoSlot) {
            entry.samples[sample.slot].duration = Since(sample.start);
            // The slot now points into a list that was given away; without the reset Finish would
            // write to a wrong or missing entry.
            sample.slot = kNoSlot;
        }
    }
    return results;
}

std::string Profiler::makeReport(const Results& results)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(3);
    for (const Results::ThreadEntry& thread : results.threads) {
        out << "Thread " << thread.threadId << ":\n";
        for (const Results::Sample& sample : thread.samples) {
            // Depth 0 is indented by two blanks, depth 1 by four; 12345 microseconds print as
            // 12.345 ms.
            out << std::string(static_cast<size_t>(2 * (sample.depth + 1)), ' ') << sample.name << ": "
                << static_cast<double>(sample.duration.count()) / 1000.0 << " ms";
            if (!sample.finished) {
                out << " (running)";
            }
            out << '\n';
        }
    }
    return out.str();
}

Profiler& getProfiler()
{
    static Profiler profiler;
    return profiler;
}

}} // namespace Zelmar::Profiler
