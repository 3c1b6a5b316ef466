#pragma once

#include "base/Profiler/Results.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Zelmar { namespace Profiler {

// Named, nested time samples, kept per thread: each thread sees only its own samples, so taking
// them needs no lock. A sample is opened, may be committed (its time is fixed at that moment while
// it stays open, so samples opened later still nest in it), and is closed; closing a sample that
// was not committed fixes its time then.
class Profiler {
public:
    // A sample measured elsewhere, such as the time the system took to start the process.
    template <class Rep, class Period>
    void add(const std::string& name, std::chrono::duration<Rep, Period> time)
    {
        addMicroseconds(name, std::chrono::duration_cast<std::chrono::microseconds>(time).count());
    }
    void add(const std::string& name, int64_t microseconds) { addMicroseconds(name, microseconds); }

    void open(const std::string& name);
    // Fixes the time of the innermost open sample that is not yet committed; nothing when none is.
    void commit();
    // Closes the innermost open sample; nothing when none is open.
    void close();

    // Takes the samples of the calling thread recorded so far, open ones with their time so far.
    // Open samples stay open; when they end later they are recorded again for the next flush.
    static Results flushThisThread();
    // Readable text, one line a sample, indented by nesting: "name: 12.345 ms".
    static std::string makeReport(const Results& results);

private:
    void addMicroseconds(const std::string& name, int64_t microseconds);
};

// The process's profiler.
Profiler& getProfiler();

}} // namespace Zelmar::Profiler
