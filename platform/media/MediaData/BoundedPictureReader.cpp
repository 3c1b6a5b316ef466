#include "media/MediaData/BoundedPictureReader.h"

#include "media/MediaData/PictureHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace Zelmar {
namespace Proc {

namespace {

// The file at the path, opened for reading only when it is a regular file: opening a FIFO for
// reading waits for a writer, and a device never ends.
bool OpenRegular(const QString& path, QFile& file)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return false;
    }
    struct stat info { };
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

// A reader of the file from its start, of the kind its content shows; only a file whose content
// shows none (TGA has no mark of its own) is taken for the kind its name says.
std::unique_ptr<QImageReader> ReaderOf(QFile& file, const QString& path)
{
    file.seek(0);
    auto reader = std::make_unique<QImageReader>(&file);
    if (reader->canRead()) {
        return reader;
    }
    file.seek(0);
    return std::make_unique<QImageReader>(&file, QFileInfo(path).suffix().toLower().toLatin1());
}

// What the checks make of the opened file; the file is left at its start.
BoundedPictureReader::Result Check(const QString& path, QFile& file, std::int64_t maxPixels)
{
    BoundedPictureReader::Result result;
    const PictureHeader::Reader read = [&file](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) {
        if (!file.seek(qint64(offset))) {
            return std::size_t(0);
        }
        const qint64 got = file.read(reinterpret_cast<char*>(buffer), qint64(length));
        return got > 0 ? std::size_t(got) : std::size_t(0);
    };
    const std::optional<PictureHeader::Size> header = PictureHeader::Largest(read, std::uint64_t(file.size()));
    file.seek(0);
    const std::unique_ptr<QImageReader> reader = ReaderOf(file, path);
    // Asked first: the reader looks at the bytes where the file stands, and asking its size moves it.
    const bool readable = reader->canRead();
    const QSize stated = reader->size();
    file.seek(0);
    if (!readable) {
        return result;
    }
    QSize size = header ? QSize(header->width, header->height) : stated;
    if (header && stated.isValid() && std::int64_t(stated.width()) * stated.height() > header->Pixels()) {
        size = stated;
    }
    result.size = size;
    if (!size.isValid() || size.isEmpty()) {
        result.outcome = BoundedPictureReader::Outcome::SizeUnknown;
        return result;
    }
    result.outcome = std::int64_t(size.width()) * size.height() > maxPixels ? BoundedPictureReader::Outcome::TooLarge
                                                                            : BoundedPictureReader::Outcome::Read;
    return result;
}

} // namespace

BoundedPictureReader::Result BoundedPictureReader::Measure(const QString& path, std::int64_t maxPixels)
{
    QFile file;
    if (path.isEmpty() || !OpenRegular(path, file)) {
        return Result();
    }
    return Check(path, file, maxPixels);
}

BoundedPictureReader::Result BoundedPictureReader::Read(const QString& path, std::int64_t maxPixels)
{
    QFile file;
    if (path.isEmpty() || !OpenRegular(path, file)) {
        return Result();
    }
    Result result = Check(path, file, maxPixels);
    if (result.outcome != Outcome::Read) {
        return result;
    }
    const std::unique_ptr<QImageReader> reader = ReaderOf(file, path);
    reader->setAutoTransform(true);
    QImage image = reader->read();
    if (image.isNull()) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
    // What was decoded is held to the bound as well, should a reader ever decode more than its
    // headers said.
    if (std::int64_t(image.width()) * image.height() > maxPixels) {
        result.outcome = Outcome::TooLarge;
        result.size = image.size();
        return result;
    }
    result.image = std::move(image);
    return result;
}

} // namespace Proc
} // namespace Zelmar
