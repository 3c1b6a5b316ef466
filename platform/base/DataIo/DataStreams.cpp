/*
 * Supplies bytes from a string or a file through one Read contract, where 0 means the end, and
 * collects written bytes in a string. ReadAll relies on that contract alone, so it serves both
 * sources and starts from wherever earlier reads stopped. File paths are checked before the stream
 * opens, and failures surface as IOException.
 */
#include "base/DataIo/DataStreams.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Zelmar {
namespace Core {

std::string IDataInput::ReadAll()
{
    std::string result;
    char buffer[64 * 1024];
    while (size_t read = Read(buffer, sizeof buffer)) {
        result.append(buffer, read);
    }
    return result;
}

size_t DataInputString::Read(void* buffer, size_t size)
{
    // With 10 bytes of text, position 8 and size 4, this gives min(4, 10 - 8) = 2; at the end it
    // gives 0.
    const size_t count = std::min(size, m_text.size() - std::min(m_position, m_text.size()));
    std::memcpy(buffer, m_text.data() + m_position, count);
    m_position += count;
    return count;
}

void DataOutputString::Write(const void* data, size_t size)
{
    m_text.append(static_cast<const char*>(data), size);
}

namespace {
// A stream opened on a named pipe waits for good for a writer, one on a device reads forever:
// such a path throws before it is opened.
const std::string& RegularFileOnly(const std::string& path)
{
    const QString notAFile = NotAFileReason(QString::fromStdString(path));
    if (!notAFile.isEmpty()) {
        ZELMAR_THROW(IOException("Cannot open \"" + path + "\": it " + notAFile.toStdString() + ", not a file"));
    }
    return path;
}
} // namespace

DataInputFile::DataInputFile(const ioPath& path)
    : m_path(path)
    , m_stream(RegularFileOnly(path.string()), std::ios::binary)
{
    if (!m_stream) {
        ZELMAR_THROW(IOException("Cannot open \"" + path.string() + "\": " + std::strerror(errno)));
    }
}

size_t DataInputFile::Read(void* buffer, size_t size)
{
    m_stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    // Hitting the end sets eof and fail but not bad, so a short last read still returns its count.
    if (m_stream.bad()) {
        ZELMAR_THROW(IOException("Cannot read \"" + m_path.string() + "\""));
    }
    return static_cast<size_t>(m_stream.gcount());
}

bool DataInputFile::AtEnd() const
{
    // Turns true only once a read has tried to go past the last byte.
    return m_stream.eof();
}

} // namespace Core
} // namespace Zelmar
