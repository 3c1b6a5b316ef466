#include "media/Engine/SubtitleLook.h"

#include <cstdio>

namespace Zelmar {
namespace Proc {

namespace {

// setpts evaluates in double and truncates its result, so a shift of a fraction of a time base
// unit would not come back exactly: the shift is rounded to whole units once, in both steps.
FilterStep MoveTimes(int64_t shiftUs, const char* sign)
{
    char expression[64];
    std::snprintf(expression, sizeof expression, "PTS%sround(%lld/(1000000*TB))", sign, static_cast<long long>(shiftUs));
    return FilterStep { "setpts", { { "expr", expression } }, {} };
}

} // namespace

FilterChain SubtitleSteps(const ioPath& file, int ordinal, const SubtitleLook& look)
{
    FilterOptions options { { "filename", file.ToUtf8() } };
    if (ordinal >= 0) {
        options.emplace_back("si", std::to_string(ordinal));
    }
    if (!look.encoding.empty()) {
        options.emplace_back("charenc", look.encoding);
    }
    if (!look.forceStyle.empty()) {
        options.emplace_back("force_style", look.forceStyle);
    }
    FilterChain chain;
    // A frame at time t shows the cues of t - shift.
    if (look.shiftUs != 0) {
        chain.push_back(MoveTimes(look.shiftUs, "-"));
    }
    chain.push_back(FilterStep { "subtitles", options, {} });
    if (look.shiftUs != 0) {
        chain.push_back(MoveTimes(look.shiftUs, "+"));
    }
    return chain;
}

} // namespace Proc
} // namespace Zelmar
