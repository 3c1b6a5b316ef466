/*
 * Counts the live guards of each thread, so with nested guards a write stays in progress until the
 * last ends.
 */
#include "Statistics/ProgramSettingWrite.h"

namespace Zelmar {
namespace Ostrel {

namespace {
thread_local int writes = 0;
} // namespace

ProgramSettingWrite::ProgramSettingWrite()
{
    ++writes;
}

ProgramSettingWrite::~ProgramSettingWrite()
{
    --writes;
}

bool ProgramSettingWrite::InProgress()
{
    return writes > 0;
}

} // namespace Ostrel
} // namespace Zelmar
