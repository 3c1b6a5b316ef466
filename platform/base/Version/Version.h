#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Zelmar::Core {

// A product version of up to four numbers: major.minor.build.revision.
class Version {
public:
    static constexpr int ComponentCount = 4;

    Version() = default;
    Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0, std::uint32_t revision = 0);
    // "1", "1.2", "1.2.3" or "1.2.3.4"; missing numbers are 0. Throws std::invalid_argument on
    // anything else (empty text, a blank, a sign, more than four numbers, a number over 32 bits).
    explicit Version(const std::string& text);

    std::uint32_t Major() const noexcept { return m_parts[0]; }
    std::uint32_t Minor() const noexcept { return m_parts[1]; }
    std::uint32_t Build() const noexcept { return m_parts[2]; }
    std::uint32_t Revision() const noexcept { return m_parts[3]; }
    // index 0 to 3.
    std::uint32_t Component(int index) const { return m_parts.at(static_cast<std::size_t>(index)); }

    friend bool operator==(const Version& a, const Version& b) { return a.m_parts == b.m_parts; }
    friend bool operator!=(const Version& a, const Version& b) { return a.m_parts != b.m_parts; }
    friend bool operator<(const Version& a, const Version& b) { return a.m_parts < b.m_parts; }
    friend bool operator>(const Version& a, const Version& b) { return b < a; }
    friend bool operator<=(const Version& a, const Version& b) { return !(b < a); }
    friend bool operator>=(const Version& a, const Version& b) { return !(a < b); }

private:
    std::array<std::uint32_t, ComponentCount> m_parts {};
};

namespace Util {

// The first detail numbers of version joined by separator; detail 0 (or anything outside 1 to 4)
// gives all four. VersionToString({1, 2, 3, 4}, 2, ".") is "1.2".
std::string VersionToString(const Version& version, int detail, const std::string& separator);

} // namespace Util

} // namespace Zelmar::Core

namespace Zelmar::Util {
using Core::Util::VersionToString;
} // namespace Zelmar::Util
