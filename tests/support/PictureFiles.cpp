/*
 * Assembles picture files in memory, field by field, so the order of the appends is the file
 * layout. The Be and Le helpers write integers in the byte order a format asks for: big-endian for
 * PNG, JPEG and ICNS, little-endian for GIF, BMP, TIFF and ICO. Sizes go in as given, unchecked
 * against any picture data. Write puts the finished bytes on disk.
 */
#include "support/PictureFiles.h"

#include <QFile>

namespace Zelmar {
namespace Test {
namespace PictureFiles {

namespace {

void Be32(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

void Be16(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value >> 8)).append(char(value));
}

void Le32(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value)).append(char(value >> 8)).append(char(value >> 16)).append(char(value >> 24));
}

void Le16(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value)).append(char(value >> 8));
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The bracket is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    // The length covers the data alone, while the checksum covers type and data.
    Be32(chunk, quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    Be32(chunk, Crc32(body));
    return chunk;
}

} // namespace

QByteArray Png(int width, int height, bool pixels)
{
    QByteArray header;
    Be32(header, quint32(width));
    Be32(header, quint32(height));
    header.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header);
    if (pixels) {
        // A row is one filter byte plus its pixels at eight to a byte, rounded up: width 10 takes
        // 1 + 2 = 3 bytes. Zeros mean no filter and black.
        const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0');
        // qCompress puts the length in front of a zlib stream, which is what PNG holds.
        png += Chunk("IDAT", qCompress(rows, 9).mid(4));
    }
    return png + Chunk("IEND", QByteArray());
}

QByteArray JpegHeader(int width, int height)
{
    QByteArray jpeg("\xff\xd8", 2);
    // An application segment first, as cameras write, then the frame header.
    jpeg.append("\xff\xe0", 2);
    // Segment lengths include their own two bytes: 2 + 14 here, and 11 for the frame header below.
    Be16(jpeg, 16);
    jpeg.append("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    jpeg.append("\xff\xc0", 2);
    Be16(jpeg, 11);
    jpeg.append(char(8));
    // JPEG states the height before the width.
    Be16(jpeg, quint32(height));
    Be16(jpeg, quint32(width));
    jpeg.append(char(1)).append(char(1)).append(char(0x11)).append(char(0));
    return jpeg;
}

QByteArray GifHeader(int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    QByteArray gif("GIF89a");
    Le16(gif, quint32(screenWidth));
    Le16(gif, quint32(screenHeight));
    gif.append(char(0)).append(char(0)).append(char(0));
    gif.append(char(0x2c));
    Le16(gif, 0);
    Le16(gif, 0);
    Le16(gif, quint32(frameWidth));
    Le16(gif, quint32(frameHeight));
    gif.append(char(0));
    return gif;
}

QByteArray BmpHeader(int width, int height)
{
    QByteArray bmp("BM");
    Le32(bmp, 54);
    Le32(bmp, 0);
    Le32(bmp, 54);
    Le32(bmp, 40);
    Le32(bmp, quint32(width));
    Le32(bmp, quint32(height));
    Le16(bmp, 1);
    Le16(bmp, 24);
    // Fills the 40-byte information header; with the 14 bytes of file header before it, that makes
    // the 54 stated above.
    bmp.append(QByteArray(24, '\0'));
    return bmp;
}

QByteArray TiffHeader(int width, int height)
{
    // The explicit length keeps the zero byte, where a plain C string would end.
    QByteArray tiff("II*\0", 4);
    Le32(tiff, 8);
    Le16(tiff, 2);
    for (const auto& [tag, value] : { std::pair<quint32, int> { 256, width }, { 257, height } }) {
        Le16(tiff, tag);
        Le16(tiff, 4);
        Le32(tiff, 1);
        Le32(tiff, quint32(value));
    }
    Le32(tiff, 0);
    return tiff;
}

QByteArray Ico(const std::vector<IconEntry>& entries)
{
    QByteArray ico;
    Le16(ico, 0);
    Le16(ico, 1);
    Le16(ico, quint32(entries.size()));
    // Pictures follow the 6-byte header and the 16-byte entries. With two entries the first starts
    // at 38, and if it has 100 bytes the second starts at 138.
    quint32 offset = quint32(6 + 16 * entries.size());
    QByteArray pictures;
    for (const IconEntry& entry : entries) {
        ico.append(char(entry.statedWidth)).append(char(entry.statedHeight)).append(char(0)).append(char(0));
        Le16(ico, 1);
        Le16(ico, 32);
        Le32(ico, quint32(entry.picture.size()));
        Le32(ico, offset + quint32(pictures.size()));
        pictures.append(entry.picture);
    }
    return ico + pictures;
}

QByteArray Icns(const char* type, const QByteArray& data)
{
    QByteArray entry(type, 4);
    // Both lengths count their own 8-byte header: 100 bytes of data give 108 for the entry and 116
    // for the file.
    Be32(entry, quint32(8 + data.size()));
    entry.append(data);
    QByteArray icns("icns");
    Be32(icns, quint32(8 + entry.size()));
    return icns + entry;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace PictureFiles
} // namespace Test
} // namespace Zelmar
