#include "core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace varkelo {
namespace {

struct KnownSequence {
    std::uint32_t seed;
    int first[4];
    int millionth;  // the 1,000,000th draw after seeding
};

// The sequence recordings were made with, taken once from the C library of
// the machines the game was first played on.
const KnownSequence kKnown[] = {
    {1u, {1804289383, 846930886, 1681692777, 1714636915}, 429357853},
    {0u, {1804289383, 846930886, 1681692777, 1714636915}, 429357853},
    {7u, {1045618677, 1863967299, 1272579899, 461085871}, 185062269},
    {12345u, {383100999, 858300821, 357768173, 455528251}, 1485618129},
    {2147483647u, {1065668062, 2142264300, 1066566375, 1064012770}, 2070068422},
    {2147483648u, {1336741213, 1210407648, 1447044896, 337392383}, 1026566857},
    {4294967295u, {254925627, 1205188300, 366127624, 1401405153}, 949151631},
};

TEST(RandomTest, GivesTheRecordedSequenceForEachSeed)
{
    for (const KnownSequence& known : kKnown) {
        SCOPED_TRACE(known.seed);
        Random random;
        seedRandom(random, known.seed);
        for (const int expected : known.first) {
            EXPECT_EQ(nextRandom(random), expected);
        }
        for (int i = 4; i < 999999; ++i) {
            const int draw = nextRandom(random);
            ASSERT_GE(draw, 0);
            ASSERT_LE(draw, kRandomMax);
        }
        EXPECT_EQ(nextRandom(random), known.millionth);
    }
}

TEST(RandomTest, ReseedingStartsTheSequenceAgainWhateverWasDrawn)
{
    Random random;
    seedRandom(random, 99);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(nextRandom(random));
    }
    for (int i = 0; i < 12345; ++i) {
        nextRandom(random);
    }
    seedRandom(random, 99);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(nextRandom(random), first[i]) << i;
    }
}

TEST(RandomTest, TwoGeneratorsDoNotShareState)
{
    Random a;
    Random b;
    seedRandom(a, 5);
    seedRandom(b, 5);
    const int firstOfA = nextRandom(a);
    nextRandom(a);
    EXPECT_EQ(nextRandom(b), firstOfA);
}

// Both the lowest and the highest output bits come up: the halving keeps
// the top 31 bits of the sum.
TEST(RandomTest, ReachesBothEndsOfTheBits)
{
    Random random;
    seedRandom(random, 2024);
    int orBits = 0;
    int andBits = kRandomMax;
    for (int i = 0; i < 1000; ++i) {
        const int draw = nextRandom(random);
        orBits |= draw;
        andBits &= draw;
    }
    EXPECT_EQ(orBits, kRandomMax);
    EXPECT_EQ(andBits, 0);
}

#if defined(__GLIBC__)
// Where the C library's own generator is the one the recordings were made
// with, the two agree over many seeds, the extreme ones among them.
TEST(RandomTest, MatchesTheCLibraryGeneratorOverManySeeds)
{
    std::vector<std::uint32_t> seeds = {0u,          1u,          2u,          0x7fffffffu,
                                        0x80000000u, 0x80000001u, 0xfffffffeu, 0xffffffffu};
    for (std::uint32_t s = 3; seeds.size() < 2000; s = s * 2654435761u + 12345u) {
        seeds.push_back(s);
    }
    for (const std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        Random random;
        seedRandom(random, seed);
        std::srand(seed);
        for (int i = 0; i < 400; ++i) {
            ASSERT_EQ(nextRandom(random), std::rand()) << "draw " << i;
        }
    }
}
#endif

}  // namespace
}  // namespace varkelo
