#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace Zelmar {
namespace Proc {

// The size the pictures of a file decode to, read from the headers of the pictures themselves.
// A file that holds other pictures (an icon file: ICO, CUR, ICNS) also has a directory that
// states a size of its own for each; decoders take the size the picture inside says, so that is
// what is read, and the directory is not believed.
//
// Told apart by their first bytes: PNG, JPEG, GIF (its logical screen: frames are cut to it), BMP,
// ICO and CUR (each picture inside, PNG or BMP), ICNS (each picture inside, PNG or JPEG 2000, and
// the raw icons of the standard types), JPEG 2000, TIFF (its first picture, the one readers
// decode). Other kinds of file are not told.
class PictureHeader {
public:
    struct Size {
        int width = 0;
        int height = 0;
        std::int64_t Pixels() const { return std::int64_t(width) * std::int64_t(height); }
    };

    // Reads up to `length` bytes at `offset` into `buffer`, returning how many it read.
    using Reader = std::function<std::size_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t length)>;

    // The largest picture the file holds, by pixels; nothing for a kind of file not told above,
    // or one whose headers are cut short or make no sense.
    static std::optional<Size> Largest(const Reader& read, std::uint64_t fileSize);
    static std::optional<Size> Largest(const std::uint8_t* data, std::size_t size);
};

} // namespace Proc
} // namespace Zelmar
