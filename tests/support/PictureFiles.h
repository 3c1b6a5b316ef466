#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace Zelmar {
namespace Test {

// Picture files made byte by byte, to try what a reader makes of a file whose headers tell a size,
// true or not: the pictures' own headers and the directories of the files that hold pictures.
namespace PictureFiles {

// A black one-bit PNG; with `pixels` false only its header, which states the size and holds no
// picture data (a few bytes saying "30000 by 30000"). With pixels, a few kilobytes on disk that
// decode into the whole picture.
QByteArray Png(int width, int height, bool pixels = true);
// A JPEG's start: the frame header stating the size, no picture data.
QByteArray JpegHeader(int width, int height);
// A GIF whose logical screen is one size and whose first frame another, no picture data.
QByteArray GifHeader(int screenWidth, int screenHeight, int frameWidth, int frameHeight);
QByteArray BmpHeader(int width, int height);
// A little-endian TIFF whose first directory states the size.
QByteArray TiffHeader(int width, int height);

// An icon file (ICO) of the pictures, each under the size its directory entry states (0 for 256).
struct IconEntry {
    int statedWidth;
    int statedHeight;
    QByteArray picture;
};
QByteArray Ico(const std::vector<IconEntry>& entries);
// An Apple icon file (ICNS) with one entry of the type holding the data.
QByteArray Icns(const char* type, const QByteArray& data);

// Writes the bytes to the file; false when it cannot.
bool Write(const QString& path, const QByteArray& bytes);

} // namespace PictureFiles
} // namespace Test
} // namespace Zelmar
