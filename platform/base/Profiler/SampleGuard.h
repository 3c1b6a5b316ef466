#pragma once

#include <string>

namespace Zelmar { namespace Profiler {

// Opens a sample of the calling thread's profile and closes it when it goes out of scope.
class SampleGuard {
public:
    explicit SampleGuard(const std::string& name);
    ~SampleGuard();
    SampleGuard(const SampleGuard&) = delete;
    SampleGuard& operator=(const SampleGuard&) = delete;
};

}} // namespace Zelmar::Profiler
