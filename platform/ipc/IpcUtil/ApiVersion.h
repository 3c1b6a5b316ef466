/*
 * Holds a four-part version number with an optional label and gives it a total ordering, so it can
 * serve as a key in ordered containers. Ordering and equality look at the same five fields, so two
 * versions that differ only in their label count as different keys.
 */
#pragma once

#include <string>
#include <tuple>

namespace Zelmar {
namespace UniqueIPC {

// The version of an IPC interface: commands are looked up by it, so peers of another interface
// version never reach each other's handlers.
struct ApiVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
    std::string text;

    ApiVersion() = default;
    ApiVersion(int majorNumber, int minorNumber, int buildNumber, int revisionNumber, std::string label = {})
        : major(majorNumber)
        , minor(minorNumber)
        , build(buildNumber)
        , revision(revisionNumber)
        , text(std::move(label))
    {
    }

    friend bool operator<(const ApiVersion& a, const ApiVersion& b)
    {
        return std::tie(a.major, a.minor, a.build, a.revision, a.text)
            < std::tie(b.major, b.minor, b.build, b.revision, b.text);
    }
    friend bool operator==(const ApiVersion& a, const ApiVersion& b)
    {
        return std::tie(a.major, a.minor, a.build, a.revision, a.text)
            == std::tie(b.major, b.minor, b.build, b.revision, b.text);
    }
    friend bool operator!=(const ApiVersion& a, const ApiVersion& b) { return !(a == b); }

    std::string ToString() const
    {
        std::string result = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "."
            + std::to_string(revision);
        if (!text.empty()) {
            result += " " + text;
        }
        return result;
    }
};

} // namespace UniqueIPC
} // namespace Zelmar
