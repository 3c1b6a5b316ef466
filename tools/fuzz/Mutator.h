#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Fuzz {

// The ways a seed file is damaged, the kinds of harm files meet on disks and in transfers.
enum class Mutation {
    BitFlips, // a few bits flipped, half of them in the first 4 KiB where the headers are
    Truncation, // cut short anywhere
    ZeroedHeader, // a run of bytes in the first 4 KiB set to zero
    SwappedChunks, // two chunks of the same length change places
    DuplicatedChunk, // a chunk copied and inserted somewhere else
    RewrittenRate, // the picture rate the file states made far higher than its pictures come at
};
constexpr int kMutationCount = 6;

const char* MutationName(Mutation mutation);

struct Mutant {
    std::vector<std::uint8_t> bytes;
    Mutation mutation = Mutation::BitFlips;
    // What was done, in offsets of the seed, to tell a finding apart and to redo it by hand.
    std::string description;
};

// A small generator whose sequence is the same on every machine and standard library, so that a
// fixed seed makes the same mutants everywhere (std::uniform_int_distribution is not portable).
class Random {
public:
    explicit Random(std::uint64_t seed);
    std::uint64_t Next();
    // In [0, bound); 0 when bound is 0.
    std::uint64_t Below(std::uint64_t bound);
    // In [low, high].
    std::uint64_t Between(std::uint64_t low, std::uint64_t high);

private:
    std::uint64_t m_state;
};

// Mutant number `index` of a run with seed `runSeed`: it depends on nothing else, so any mutant
// of a run can be made again alone, in any order and in parallel.
Mutant Mutate(const std::vector<std::uint8_t>& seed, Mutation mutation, std::uint64_t runSeed, std::uint64_t index);

} // namespace Fuzz
} // namespace Zelmar
