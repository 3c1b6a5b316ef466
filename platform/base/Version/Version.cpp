/*
 * Parses dotted version text in one pass and joins the numbers back into text. The parser gathers
 * digits in value, stores it at each dot and stores the last number after the loop, so components
 * the text does not reach keep their zero.
 */
#include "base/Version/Version.h"

#include "base/Exception/Exception.h"

#include <limits>

namespace Zelmar::Core {

Version::Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t revision)
    : m_parts { major, minor, build, revision }
{
}

Version::Version(const std::string& text)
{
    const auto invalid = [&text]() { throw AddCallStack<std::invalid_argument>("Invalid version \"" + text + "\""); };
    std::size_t index = 0;
    std::uint64_t value = 0;
    bool hasDigit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            // Testing after each digit keeps value within 32 bits before the next multiplication,
            // so the 64-bit arithmetic cannot wrap.
            if (value > std::numeric_limits<std::uint32_t>::max()) {
                invalid();
            }
            hasDigit = true;
        } else if (c == '.' && hasDigit && index + 1 < m_parts.size()) {
            m_parts[index++] = static_cast<std::uint32_t>(value);
            value = 0;
            hasDigit = false;
        } else {
            invalid();
        }
    }
    // Rejects empty text and a trailing dot: "1." stores 1, clears hasDigit and ends without a new
    // digit.
    if (!hasDigit) {
        invalid();
    }
    m_parts[index] = static_cast<std::uint32_t>(value);
}

namespace Util {

std::string VersionToString(const Version& version, int detail, const std::string& separator)
{
    const int count = detail >= 1 && detail <= Version::ComponentCount ? detail : Version::ComponentCount;
    std::string text;
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            text += separator;
        }
        text += std::to_string(version.Component(index));
    }
    return text;
}

} // namespace Util

} // namespace Zelmar::Core
