/*
 * Checks mutations by the relation that must hold between a seed and its mutant, not by stored
 * expected bytes. The list at the end pairs a Mutation with such a relation, and three
 * parameterised tests run Mutate over it: the first calls the relation on seeds of several sizes,
 * the second bounds the growth of tiny seeds, the third compares repeated calls. Seeds come from
 * Random with a fixed start, so a failure can be repeated. Two plain tests then hold Random itself
 * to its sequence and its bounds.
 */
#include "Mutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <functional>
#include <set>

namespace Zelmar {
namespace Fuzz {
namespace {

// A seed with distinct neighbouring bytes, so that any move of a chunk shows.
std::vector<std::uint8_t> Seed(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // The fixed start makes a shorter seed the beginning of a longer one, since each byte takes
    // one value from the generator and keeps its lowest eight bits.
    Random random(42);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<std::uint8_t>(random.Next()); });
    return bytes;
}

// XOR leaves a one wherever two bytes differ: 0x0F against 0x0D gives 0x02, one bit. The loop runs
// over a's length, so b must be at least as long; the caller asserts equal sizes first.
int DifferentBits(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int bits = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        bits += static_cast<int>(std::bitset<8>(a[i] ^ b[i]).count());
    }
    return bits;
}

// Whether the mutant is the seed with one more copy of one of its chunks inserted somewhere.
bool HoldsChunkTwice(const std::vector<std::uint8_t>& original, const std::vector<std::uint8_t>& mutated)
{
    // The mutant must be longer than the seed: the subtraction is unsigned and would wrap, and
    // with a length of zero the search below would find an empty chunk and report success.
    const std::size_t length = mutated.size() - original.size();
    const std::size_t prefix
        = static_cast<std::size_t>(std::mismatch(original.begin(), original.end(), mutated.begin()).first - original.begin());
    const std::size_t suffix = static_cast<std::size_t>(
        std::mismatch(original.rbegin(), original.rend(), mutated.rbegin()).first - original.rbegin());
    // The chunk sits at `at` when the bytes before it and after it are the seed's.
    const std::size_t lowest = original.size() > suffix ? original.size() - suffix : 0;
    // One mutant can be read as an insertion at several places, so each is tried. Seed 1 2 3 4 and
    // mutant 1 2 3 2 3 4 share three leading and three trailing bytes, so `at` runs from 4 - 3 = 1
    // to 3. At 1 the chunk is 2 3, which the seed holds; at 2 it would be 3 2, which it does not.
    // If more than an insertion changed, the range can be empty and the answer is false.
    for (std::size_t at = lowest; at <= prefix && at <= original.size(); ++at) {
        const auto chunk = mutated.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::search(original.begin(), original.end(), chunk, chunk + static_cast<std::ptrdiff_t>(length))
            != original.end()) {
            return true;
        }
    }
    return false;
}

// The check returns void because googletest's ASSERT macros need that. A failed ASSERT leaves only
// the check, and the loop that called it goes on to the next index.
struct MutationCase {
    Mutation mutation;
    // What must hold between seed and mutant, and a message when it does not.
    std::function<void(const std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& mutant)> check;
};

// googletest finds this overload by the argument's namespace and uses it in failure messages in
// place of a dump of the object's bytes.
void PrintTo(const MutationCase& c, std::ostream* out)
{
    *out << MutationName(c.mutation);
}

class MutationTest : public ::testing::TestWithParam<MutationCase> { };

TEST_P(MutationTest, DoesWhatItsNameSaysOnSeedsOfEverySize)
{
    // Two is the smallest size at which a truncated mutant can be shorter than its seed and still
    // hold a byte. 4096 is the limit the zeroed header check allows, and 70000 lies well beyond
    // it.
    for (std::size_t size : { std::size_t(2), std::size_t(3), std::size_t(17), std::size_t(4096), std::size_t(70000) }) {
        const std::vector<std::uint8_t> seed = Seed(size);
        for (std::uint64_t index = 0; index < 40; ++index) {
            const Mutant mutant = Mutate(seed, GetParam().mutation, 7, index);
            // The checks know neither size nor index, so the trace adds the size and the mutant's
            // own description to a failure inside them.
            SCOPED_TRACE("size " + std::to_string(size) + ", " + mutant.description);
            EXPECT_EQ(mutant.mutation, GetParam().mutation);
            EXPECT_FALSE(mutant.description.empty());
            GetParam().check(seed, mutant.bytes);
        }
    }
}

TEST_P(MutationTest, EmptyAndOneByteSeedsStayInBounds)
{
    for (std::size_t size : { std::size_t(0), std::size_t(1) }) {
        const std::vector<std::uint8_t> seed = Seed(size);
        for (std::uint64_t index = 0; index < 10; ++index) {
            const Mutant mutant = Mutate(seed, GetParam().mutation, 1, index);
            // An empty seed may grow to one byte and a one-byte seed to three. The relations of
            // the cases are not applied here, as a one-byte seed has no shorter mutant that is not
            // empty.
            EXPECT_LE(mutant.bytes.size(), 2 * size + 1) << mutant.description;
        }
    }
}

TEST_P(MutationTest, SameRunSeedAndIndexGiveTheSameMutant)
{
    const std::vector<std::uint8_t> seed = Seed(5000);
    // The set compares whole contents, so equal mutants from different indices count once; of the
    // twenty, up to five may be repeats.
    std::set<std::vector<std::uint8_t>> distinct;
    for (std::uint64_t index = 0; index < 20; ++index) {
        const Mutant first = Mutate(seed, GetParam().mutation, 99, index);
        const Mutant again = Mutate(seed, GetParam().mutation, 99, index);
        EXPECT_EQ(first.bytes, again.bytes);
        EXPECT_EQ(first.description, again.description);
        distinct.insert(first.bytes);
    }
    // Different indices damage the seed differently.
    EXPECT_GE(distinct.size(), 15u);
    // With the index held at 3, only the run seed differs, so it too must have an effect on the
    // damage.
    EXPECT_NE(Mutate(seed, GetParam().mutation, 99, 3).bytes, Mutate(seed, GetParam().mutation, 100, 3).bytes);
}

INSTANTIATE_TEST_SUITE_P(Mutations, MutationTest,
    ::testing::Values(
        MutationCase { Mutation::BitFlips,
            [](const std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& mutant) {
                ASSERT_EQ(mutant.size(), seed.size());
                // Up to 16 flips; two flips of one bit cancel out.
                EXPECT_LE(DifferentBits(seed, mutant), 16);
            } },
        MutationCase { Mutation::Truncation,
            [](const std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& mutant) {
                // This has to come before the comparison below, which walks the seed for as many
                // bytes as the mutant has.
                ASSERT_LT(mutant.size(), seed.size());
                EXPECT_GE(mutant.size(), 1u);
                EXPECT_TRUE(std::equal(mutant.begin(), mutant.end(), seed.begin()));
            } },
        MutationCase { Mutation::ZeroedHeader,
            [](const std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& mutant) {
                ASSERT_EQ(mutant.size(), seed.size());
                for (std::size_t i = 0; i < seed.size(); ++i) {
                    if (mutant[i] != seed[i]) {
                        EXPECT_EQ(mutant[i], 0) << "at " << i;
                        EXPECT_LT(i, 4096u);
                    }
                }
                // A byte that was zero already does not show as a difference, so zeros are counted
                // over the whole mutant. A seed of 2 bytes must become all zero, min(4, 2) = 2;
                // one of 17 needs at least four.
                EXPECT_GE(std::count(mutant.begin(), mutant.end(), 0), std::min<std::ptrdiff_t>(4, seed.size()));
            } },
        MutationCase { Mutation::SwappedChunks,
            [](const std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& mutant) {
                ASSERT_EQ(mutant.size(), seed.size());
                // Sorting drops the order and leaves how often each value occurs: 3 1 2 and 2 3 1
                // both become 1 2 3.
                std::vector<std::uint8_t> sortedSeed = seed;
                std::vector<std::uint8_t> sortedMutant = mutant;
                std::sort(sortedSeed.begin(), sortedSeed.end());
                std::sort(sortedMutant.begin(), sortedMutant.end());
                EXPECT_EQ(sortedMutant, sortedSeed) << "bytes were lost or made up";
            } },
        MutationCase { Mutation::DuplicatedChunk,
            [](const std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& mutant) {
                ASSERT_GT(mutant.size(), seed.size());
                EXPECT_TRUE(HoldsChunkTwice(seed, mutant));
            } }),
    [](const ::testing::TestParamInfo<MutationCase>& info) {
        // googletest does not accept spaces in the name of a parameterised test.
        std::string name = MutationName(info.param.mutation);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

// The sequence is fixed by the seed alone, not by the standard library, so a run's mutants are
// the same on every machine: the first values of seed 1 are written down here.
TEST(RandomTest, SequenceIsFixedBySeed)
{
    Random random(1);
    const std::uint64_t first = random.Next();
    const std::uint64_t second = random.Next();
    EXPECT_EQ(first, 0x910a2dec89025cc1ULL);
    EXPECT_EQ(second, 0xbeeb8da1658eec67ULL);
    Random again(1);
    EXPECT_EQ(again.Next(), first);
}

TEST(RandomTest, BoundsAreKept)
{
    Random random(5);
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t value = random.Between(3, 6);
        EXPECT_GE(value, 3u);
        EXPECT_LE(value, 6u);
        seen.insert(value);
    }
    // Both ends belong to the range: 3, 4, 5 and 6 must all have turned up in the thousand draws.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(random.Below(0), 0u);
    EXPECT_EQ(random.Between(9, 9), 9u);
}

} // namespace
} // namespace Fuzz
} // namespace Zelmar
