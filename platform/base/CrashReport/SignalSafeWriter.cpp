/*
 * Formats text and numbers in fixed buffers and sends them out with write(2), without allocation,
 * locks or stdio, so that a signal handler can use it. Digits() yields digits backwards and its
 * callers turn them round. The Append methods extend a C string in the caller's buffer, which must
 * be terminated beforehand.
 */
#include "base/CrashReport/SignalSafeWriter.h"

#include <cerrno>
#include <unistd.h>

namespace Zelmar { namespace CrashHandler {

namespace {

// Digits of value, least significant first; returns how many.
size_t Digits(uint64_t value, unsigned base, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    size_t count = 0;
    // Runs at least once, so 0 gives one digit. The largest 64-bit value takes 20 decimal or 16
    // hexadecimal digits, within the callers' 24.
    do {
        out[count++] = kDigits[value % base];
        value /= base;
    } while (value != 0);
    return count;
}

size_t Length(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

void SignalSafeWriter::Write(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            // An interrupted write is tried again; any other error drops the rest of the data.
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void SignalSafeWriter::Write(int fd, const char* text)
{
    Write(fd, text, Length(text));
}

void SignalSafeWriter::WriteDecimal(int fd, int64_t value)
{
    char reversed[24];
    char text[24];
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart in the signed
    // type.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const size_t count = Digits(magnitude, 10, reversed);
    size_t length = 0;
    if (negative) {
        text[length++] = '-';
    }
    for (size_t i = count; i-- > 0;) {
        text[length++] = reversed[i];
    }
    Write(fd, text, length);
}

void SignalSafeWriter::WriteHex(int fd, uintptr_t value)
{
    char reversed[24];
    char text[24] = {'0', 'x'};
    const size_t count = Digits(value, 16, reversed);
    size_t length = 2;
    for (size_t i = count; i-- > 0;) {
        text[length++] = reversed[i];
    }
    Write(fd, text, length);
}

bool SignalSafeWriter::Append(char* buffer, size_t capacity, const char* text)
{
    size_t length = Length(buffer);
    while (*text != '\0') {
        // Keeps one byte for the terminator. After false the text is incomplete and the caller
        // must not use it as a string.
        if (length + 1 >= capacity) {
            return false;
        }
        buffer[length++] = *text++;
    }
    buffer[length] = '\0';
    return true;
}

bool SignalSafeWriter::AppendDecimal(char* buffer, size_t capacity, uint64_t value, int minimumDigits)
{
    char reversed[24];
    size_t count = Digits(value, 10, reversed);
    // Zeros added at the end come out in front: 7 with two digits is held as "70" and appended as
    // "07".
    while (count < static_cast<size_t>(minimumDigits) && count < sizeof(reversed)) {
        reversed[count++] = '0';
    }
    char text[25];
    size_t length = 0;
    for (size_t i = count; i-- > 0;) {
        text[length++] = reversed[i];
    }
    text[length] = '\0';
    return Append(buffer, capacity, text);
}

}} // namespace Zelmar::CrashHandler
