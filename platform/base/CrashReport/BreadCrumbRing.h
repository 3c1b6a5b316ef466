#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar { namespace CrashHandler {

// The most recent log lines of the process, kept for crash reports in fixed static storage, so a
// signal handler can read them without taking a lock or allocating. Lines are cut to kLineSize.
class BreadCrumbRing {
public:
    static constexpr size_t kCapacity = 64;
    static constexpr size_t kLineSize = 512;

    static void Add(const char* text, size_t length);
    // How many lines were ever added; a reader keeps it to ask later only for the newer lines.
    static uint64_t Total();
    // The lines still kept, oldest first, from the line numbered first on.
    static std::vector<std::string> Lines(uint64_t first = 0);
    // Writes the kept lines, oldest first, one a line, with write(2) only: safe in a signal handler.
    // A line being replaced at that moment is left out.
    static void WriteTo(int fd);
};

}} // namespace Zelmar::CrashHandler
