/*
 * Pairs open with close, which ends the innermost sample, so guards must nest.
 */
#include "base/Profiler/SampleGuard.h"

#include "base/Profiler/Profiler.h"

namespace Zelmar { namespace Profiler {

SampleGuard::SampleGuard(const std::string& name)
{
    getProfiler().open(name);
}

SampleGuard::~SampleGuard()
{
    getProfiler().close();
}

}} // namespace Zelmar::Profiler
