#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Zelmar {

// A file or folder name. Text goes in and out as UTF-8; on Linux that is also the native form,
// so names are never re-encoded on the way to the file system.
class ioPath {
public:
    ioPath() = default;
    ioPath(const char* utf8) : m_path(utf8 ? utf8 : "") {}
    ioPath(const std::string& utf8) : m_path(utf8) {}
    ioPath(const boost::filesystem::path& path) : m_path(path) {}

    static ioPath FromUtf8(const std::string& utf8) { return ioPath(utf8); }
    std::string ToUtf8() const { return m_path.string(); }
    const std::string& string() const { return m_path.native(); }
    const boost::filesystem::path& native() const { return m_path; }

    bool empty() const { return m_path.empty(); }
    void clear() { m_path.clear(); }

    ioPath parent_path() const { return m_path.parent_path(); }
    // The last element: "b.mp4" of "/a/b.mp4".
    ioPath filename() const { return m_path.filename(); }
    // The last element without its extension: "b" of "/a/b.mp4".
    ioPath stem() const { return m_path.stem(); }
    // The extension with its dot: ".mp4" of "/a/b.mp4", empty when there is none.
    ioPath extension() const { return m_path.extension(); }
    ioPath root_path() const { return m_path.root_path(); }
    bool has_extension() const { return m_path.has_extension(); }
    bool is_absolute() const { return m_path.is_absolute(); }

    ioPath& replace_extension(const ioPath& extension = ioPath());
    ioPath& make_preferred();
    ioPath absolute() const;
    ioPath lexically_normal() const { return m_path.lexically_normal(); }

    // False when the file is missing; throws Core::IOException when the file system cannot tell
    // (a folder on the way without search permission, for instance).
    bool exists() const;

    ioPath& operator/=(const ioPath& other);
    friend ioPath operator/(const ioPath& left, const ioPath& right)
    {
        ioPath result(left);
        result /= right;
        return result;
    }

    friend bool operator==(const ioPath& a, const ioPath& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const ioPath& a, const ioPath& b) { return !(a == b); }
    friend bool operator<(const ioPath& a, const ioPath& b) { return a.m_path < b.m_path; }
    friend std::ostream& operator<<(std::ostream& out, const ioPath& path) { return out << path.string(); }

private:
    boost::filesystem::path m_path;
};

using PathList = std::vector<ioPath>;

} // namespace Zelmar

namespace std {
template <>
struct hash<Zelmar::ioPath> {
    size_t operator()(const Zelmar::ioPath& path) const noexcept { return std::hash<std::string>()(path.string()); }
};
} // namespace std
