/*
 * Keeps the latest log lines in a static ring that one writer at a time fills and readers copy
 * without a lock. Add() numbers lines from 0, puts line n into slot n % kCapacity and raises
 * g_total last. Readers walk the numbers below that total, and ReadSlot() drops a line that was
 * overwritten or caught half written.
 */
#include "base/CrashReport/BreadCrumbRing.h"

#include "base/CrashReport/SignalSafeWriter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace Zelmar { namespace CrashHandler {

namespace {

// Each slot is guarded by a sequence lock: its sequence is odd while a writer fills it, so a reader
// that sees it odd, or changed after copying, knows the copy is torn.
struct Slot {
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint64_t> number{0};
    std::atomic<uint32_t> length{0};
    char text[BreadCrumbRing::kLineSize];
};

Slot g_slots[BreadCrumbRing::kCapacity];
std::atomic<uint64_t> g_total{0};
std::mutex g_writerMutex;

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the crash path reads these without locks");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the crash path reads these without locks");

// Copies slot number n into buffer; false when it was replaced or is being written.
bool ReadSlot(uint64_t n, char* buffer, size_t* length)
{
    const Slot& slot = g_slots[n % BreadCrumbRing::kCapacity];
    const uint32_t before = slot.sequence.load(std::memory_order_acquire);
    if (before & 1u) {
        return false;
    }
    if (slot.number.load(std::memory_order_relaxed) != n) {
        return false;
    }
    const uint32_t count = std::min<uint32_t>(slot.length.load(std::memory_order_relaxed),
        static_cast<uint32_t>(BreadCrumbRing::kLineSize));
    std::memcpy(buffer, slot.text, count);
    // Keeps the copying above from being ordered after the second look at the sequence; without it
    // a torn copy could pass as whole.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (slot.sequence.load(std::memory_order_relaxed) != before) {
        return false;
    }
    *length = count;
    return true;
}

} // namespace

void BreadCrumbRing::Add(const char* text, size_t length)
{
    std::lock_guard<std::mutex> lock(g_writerMutex);
    const uint64_t n = g_total.load(std::memory_order_relaxed);
    Slot& slot = g_slots[n % kCapacity];
    const uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    // Odd from here on. With the fence below, a reader that picks up any of the new text also
    // finds the sequence changed.
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const size_t count = std::min(length, kLineSize);
    std::memcpy(slot.text, text, count);
    slot.length.store(static_cast<uint32_t>(count), std::memory_order_relaxed);
    slot.number.store(n, std::memory_order_relaxed);
    // Even again but two higher than before, so a reader that started before this write discards
    // its copy.
    slot.sequence.store(sequence + 2, std::memory_order_release);
    g_total.store(n + 1, std::memory_order_release);
}

uint64_t BreadCrumbRing::Total()
{
    return g_total.load(std::memory_order_acquire);
}

std::vector<std::string> BreadCrumbRing::Lines(uint64_t first)
{
    const uint64_t total = Total();
    // With 100 lines added the ring holds 36 to 99: a smaller first is raised to 36, and a first
    // of 100 or more gives an empty result.
    const uint64_t oldest = std::max(first, total > kCapacity ? total - kCapacity : 0);
    std::vector<std::string> lines;
    char buffer[kLineSize];
    for (uint64_t n = oldest; n < total; ++n) {
        size_t length = 0;
        if (ReadSlot(n, buffer, &length)) {
            lines.emplace_back(buffer, length);
        }
    }
    return lines;
}

void BreadCrumbRing::WriteTo(int fd)
{
    const uint64_t total = Total();
    const uint64_t oldest = total > kCapacity ? total - kCapacity : 0;
    char buffer[kLineSize];
    for (uint64_t n = oldest; n < total; ++n) {
        size_t length = 0;
        if (ReadSlot(n, buffer, &length)) {
            SignalSafeWriter::Write(fd, buffer, length);
            SignalSafeWriter::Write(fd, "\n");
        }
    }
}

}} // namespace Zelmar::CrashHandler
