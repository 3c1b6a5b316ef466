#pragma once

#include <cstddef>
#include <cstdint>

namespace Zelmar { namespace CrashHandler {

// Output for the crash path: only write(2) and arithmetic, no allocation, no locale, no locks.
class SignalSafeWriter {
public:
    static void Write(int fd, const char* data, size_t size);
    static void Write(int fd, const char* text);
    static void WriteDecimal(int fd, int64_t value);
    static void WriteHex(int fd, uintptr_t value);
    // Appends text to buffer (of capacity bytes, kept NUL-terminated); false when it did not fit.
    static bool Append(char* buffer, size_t capacity, const char* text);
    static bool AppendDecimal(char* buffer, size_t capacity, uint64_t value, int minimumDigits = 1);
};

}} // namespace Zelmar::CrashHandler
