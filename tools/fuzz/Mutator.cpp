/*
 * Damages a copy of a seed file's bytes in one chosen way and notes in words what was done. Mutate
 * builds one Random from the run's seed and the mutant's index, then hands it with the copy to a
 * single helper, which draws its sizes and places from it. The order and number of draws in a
 * helper are thus part of the result: moving or adding one makes other mutants from the same
 * seeds. Files too short for a mutation stay unchanged, and the description says so.
 */
#include "Mutator.h"
#include "RateRewriter.h"

#include <algorithm>
#include <iterator>

namespace Zelmar {
namespace Fuzz {

namespace {

constexpr std::size_t kHeaderBytes = 4096;

// Odd, so adding it again and again takes the 64-bit state through every value before one comes
// back. Wrapping round is part of this.
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ULL;

// SplitMix64's finaliser: spreads nearby seeds and indices over unrelated states.
std::uint64_t Mix(std::uint64_t value)
{
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

std::string Range(std::size_t offset, std::size_t length)
{
    return std::to_string(offset) + "+" + std::to_string(length);
}

void FlipBits(Mutant& mutant, Random& random)
{
    std::vector<std::uint8_t>& bytes = mutant.bytes;
    if (bytes.empty()) {
        mutant.description = "no bits to flip";
        return;
    }
    const int flips = static_cast<int>(random.Between(1, 16));
    mutant.description = "flipped bits at";
    for (int flip = 0; flip < flips; ++flip) {
        // Flips 0, 2, 4 and so on stay in the first 4096 bytes, the others may land anywhere, so a
        // single flip hits the header area. One bit can be drawn twice, which restores it, though
        // the description lists both.
        const std::size_t area = flip % 2 == 0 ? std::min(bytes.size(), kHeaderBytes) : bytes.size();
        const std::size_t offset = random.Below(area);
        const int bit = static_cast<int>(random.Below(8));
        bytes[offset] ^= static_cast<std::uint8_t>(1u << bit);
        mutant.description += " " + std::to_string(offset) + ":" + std::to_string(bit);
    }
}

void Truncate(Mutant& mutant, Random& random)
{
    const std::size_t size = mutant.bytes.size();
    // Without the test on size an empty file would make size - 1 wrap to a huge number. A one-byte
    // file is cut to nothing, as nothing shorter remains but zero bytes.
    const std::size_t kept = size > 1 ? random.Between(1, size - 1) : 0;
    mutant.bytes.resize(kept);
    mutant.description = "cut to " + std::to_string(kept) + " of " + std::to_string(size) + " bytes";
}

void ZeroHeader(Mutant& mutant, Random& random)
{
    std::vector<std::uint8_t>& bytes = mutant.bytes;
    const std::size_t area = std::min(bytes.size(), kHeaderBytes);
    if (area == 0) {
        mutant.description = "nothing to zero";
        return;
    }
    // The cut to the area keeps area - length from wrapping below. With an area of 10 and a drawn
    // 100, length is 10 and the offset can only be 0.
    const std::size_t length = std::min<std::size_t>(random.Between(4, 256), area);
    const std::size_t offset = random.Below(area - length + 1);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, std::uint8_t(0));
    mutant.description = "zeroed " + Range(offset, length);
}

void SwapChunks(Mutant& mutant, Random& random)
{
    std::vector<std::uint8_t>& bytes = mutant.bytes;
    const std::size_t size = bytes.size();
    if (size < 2) {
        mutant.description = "too short to swap";
        return;
    }
    // Two chunks side by side in a window: [first, first + length) and [second, second + length).
    const std::size_t length = random.Between(1, std::max<std::size_t>(1, std::min<std::size_t>(size / 2, 65536)));
    // The places keep the chunks apart, as swap_ranges needs. With size 10 and length 3, first is
    // 0 to 4; if it is 2, second is 5 to 7, so the later chunk ends at 10 at most.
    const std::size_t first = random.Below(size - 2 * length + 1);
    const std::size_t second = first + length + random.Below(size - first - 2 * length + 1);
    std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(first),
        bytes.begin() + static_cast<std::ptrdiff_t>(first + length), bytes.begin() + static_cast<std::ptrdiff_t>(second));
    mutant.description = "swapped " + Range(first, length) + " with " + Range(second, length);
}

void DuplicateChunk(Mutant& mutant, Random& random)
{
    std::vector<std::uint8_t>& bytes = mutant.bytes;
    const std::size_t size = bytes.size();
    if (size == 0) {
        mutant.description = "nothing to duplicate";
        return;
    }
    const std::size_t length = random.Between(1, std::min<std::size_t>(size, 65536));
    const std::size_t from = random.Below(size - length + 1);
    // One more place than there are bytes: to == size appends the chunk.
    const std::size_t to = random.Below(size + 1);
    // Taken out first, because insert may not read from iterators into the vector it is growing.
    const std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<std::ptrdiff_t>(from),
        bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(to), chunk.begin(), chunk.end());
    mutant.description = "copied " + Range(from, length) + " to " + std::to_string(to);
}

void RewriteRate(Mutant& mutant, Random& random)
{
    // The rates damaged files were found to state, and any other up to a clock's tick rate.
    static const double found[] = { 125, 169, 1000, 90000 };
    // Four draws in five take a rate from the table; the fifth draws one between 50 and 90000.
    const std::uint64_t pick = random.Below(5);
    const double rate = pick < 4 ? found[pick] : static_cast<double>(random.Between(50, 90000));
    mutant.description = RewriteDeclaredRate(mutant.bytes, rate);
    if (mutant.description.empty()) {
        mutant.description = "no stated picture rate to rewrite";
    }
}

} // namespace

const char* MutationName(Mutation mutation)
{
    switch (mutation) {
    case Mutation::BitFlips:
        return "bit flips";
    case Mutation::Truncation:
        return "truncation";
    case Mutation::ZeroedHeader:
        return "zeroed header";
    case Mutation::SwappedChunks:
        return "swapped chunks";
    case Mutation::DuplicatedChunk:
        return "duplicated chunk";
    case Mutation::RewrittenRate:
        return "rewritten rate";
    }
    return "unknown";
}

Random::Random(std::uint64_t seed)
    : m_state(seed)
{
}

std::uint64_t Random::Next()
{
    m_state += kGolden;
    return Mix(m_state);
}

std::uint64_t Random::Below(std::uint64_t bound)
{
    // The modulo bias is far below anything a fuzz run could notice.
    return bound == 0 ? 0 : Next() % bound;
}

std::uint64_t Random::Between(std::uint64_t low, std::uint64_t high)
{
    // An empty or reversed range gives low and takes no number from the sequence.
    return high <= low ? low : low + Below(high - low + 1);
}

Mutant Mutate(const std::vector<std::uint8_t>& seed, Mutation mutation, std::uint64_t runSeed, std::uint64_t index)
{
    // The two added constants differ because with equal ones each mutant whose index equals the
    // run seed would start from state 0.
    Random random(Mix(runSeed + kGolden) ^ Mix(index + 0x51ed270b27e2f8a1ULL));
    Mutant mutant;
    mutant.bytes = seed;
    mutant.mutation = mutation;
    switch (mutation) {
    case Mutation::BitFlips:
        FlipBits(mutant, random);
        break;
    case Mutation::Truncation:
        Truncate(mutant, random);
        break;
    case Mutation::ZeroedHeader:
        ZeroHeader(mutant, random);
        break;
    case Mutation::SwappedChunks:
        SwapChunks(mutant, random);
        break;
    case Mutation::DuplicatedChunk:
        DuplicateChunk(mutant, random);
        break;
    case Mutation::RewrittenRate:
        RewriteRate(mutant, random);
        break;
    }
    return mutant;
}

} // namespace Fuzz
} // namespace Zelmar
