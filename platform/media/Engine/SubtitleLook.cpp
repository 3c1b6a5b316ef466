#include "media/Engine/SubtitleLook.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace Zelmar {
namespace Proc {

namespace {

// setpts evaluates in double and truncates its result, so a shift of a fraction of a time base
// unit would not come back exactly: the shift is rounded to whole units once, in both steps.
FilterStep MoveTimes(int64_t shiftUs, const char* sign)
{
    char expression[64];
    std::snprintf(
        expression, sizeof expression, "PTS%sround(%lld/(1000000*TB))", sign, static_cast<long long>(shiftUs));
    return FilterStep { "setpts", { { "expr", expression } }, {} };
}

// Whether the bytes are UTF-8, a sequence cut short at the very end included.
bool IsUtf8(const std::vector<unsigned char>& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = bytes[i];
        const std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6               ? 2
            : (lead >> 4) == 0xe               ? 3
            : (lead >> 3) == 0x1e              ? 4
                                               : 0;
        if (length == 0 || (length == 2 && lead < 0xc2)) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) {
                return true;
            }
            if ((bytes[i + k] & 0xc0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

std::string GuessTextEncoding(const ioPath& file)
{
    std::ifstream in(file.ToUtf8(), std::ios::binary);
    std::vector<unsigned char> bytes(64 * 1024);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(std::max<std::streamsize>(0, in.gcount())));
    const bool marked
        = (bytes.size() >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
        || (bytes.size() >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf);
    if (marked || IsUtf8(bytes)) {
        return std::string();
    }
    // Cyrillic letters all lie above 0xBF in Windows-1251, so Russian text is mostly such bytes;
    // Western text is mostly ASCII letters with an accented one here and there.
    std::size_t high = 0;
    std::size_t latin = 0;
    for (const unsigned char c : bytes) {
        high += c >= 0xc0;
        latin += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return high * 2 >= latin ? "CP1251" : "CP1252";
}

FilterChain SubtitleSteps(const ioPath& file, int ordinal, const SubtitleLook& look)
{
    FilterOptions options { { "filename", file.ToUtf8() } };
    if (ordinal >= 0) {
        options.emplace_back("si", std::to_string(ordinal));
    }
    const std::string encoding = !look.encoding.empty() || ordinal >= 0 ? look.encoding : GuessTextEncoding(file);
    if (!encoding.empty()) {
        options.emplace_back("charenc", encoding);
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
