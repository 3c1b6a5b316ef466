#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Zelmar {
namespace Proc {

// Opens a picture file with Qt's readers without ever decoding a picture larger than allowed.
// What a reader says of a file's size is not enough: an icon file's directory states any size it
// likes for the pictures it holds (a 30000x30000 PNG in an ICO that says 1x1), and some readers
// say nothing until they have decoded (ICNS). So the size is read from the pictures' own headers
// where PictureHeader tells the kind of file, and from the reader's header for the others; a
// picture whose size neither tells is not decoded. The file is opened once and checked and read
// through the same handle, so it cannot be swapped in between; a file that is not a regular file
// (a FIFO, a device) is not read at all.
class BoundedPictureReader {
public:
    enum class Outcome {
        Read, // `image` holds the picture
        TooLarge, // `size` is the picture's, over the bound; nothing was decoded
        SizeUnknown, // neither the pictures' headers nor the reader tell the size; nothing was decoded
        Unreadable, // no regular file, no picture Qt reads, or damaged
    };
    struct Result {
        Outcome outcome = Outcome::Unreadable;
        QImage image;
        QSize size;
    };

    // The picture turned upright as its orientation tag says, as players show it.
    static Result Read(const QString& path, std::int64_t maxPixels);
    // The same checks without decoding: Read's outcome (Read for a picture within the bound) and
    // the size, no image.
    static Result Measure(const QString& path, std::int64_t maxPixels);
};

} // namespace Proc
} // namespace Zelmar
