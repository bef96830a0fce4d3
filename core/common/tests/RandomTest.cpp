/*
 * These tests pin down how CZorRandomGenerator turns a seed byte string into 32-bit state words
 * and how many warm-up steps it takes. They also check that two Next32 steps make one Next64, and
 * how a 64-bit draw becomes a uniform double. The default seed's sequence is checked twice:
 * against golden values, and against ReferenceFirstDraw, which does the same steps separately.
 * Other tests show a ZorRandomSource collecting entropy blocks into its seed, building its
 * generator from that seed on the first GetGenerator, and keeping it. XZorNormalRand is checked
 * for its mean and spread.
 */
#include "core/common/Values/Random/NormalRand.h"
#include "core/common/Values/Random/RandomGenerator.h"
#include "core/common/Values/Random/RandomSource.h"

#include "core/common/Object/Tracer.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Returns the bytes 1, 2, 3 and so on, wrapping to 0 after 255, so every position of a seed holds
// a known byte.
Bytes Counting(size_t n)
{
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(1));
    return bytes;
}

CZorPtr<CZorRandomGenerator> Seeded(const Bytes& seed)
{
    return ZorNew<CZorRandomGenerator>(seed.data(), seed.size());
}

// Takes count consecutive Next64 values, which advances the generator by 2 * count steps.
std::vector<uint64_t> Draws(IZorRandomGenerator& generator, size_t count)
{
    std::vector<uint64_t> draws(count);
    for (uint64_t& draw : draws)
        draw = generator.Next64();
    return draws;
}

// Reads eight bytes as a little-endian integer: p[7] is shifted in first and ends up in the top
// byte, so the bytes 01 00 00 00 00 00 00 00 give 1.
uint64_t Load64(const unsigned char* p)
{
    uint64_t value = 0;
    for (int k = 7; k >= 0; --k)
        value = value << 8 | p[k];
    return value;
}

class RandomTest : public ZorLeakCheckTest {};

// One seed size, with the number of state words and warm-up steps it must produce.
struct StateRow {
    uint64_t seedBytes;
    uint64_t words;
    uint64_t steps;
};

class RandomStateTest : public ZorLeakCheckParamTest<StateRow> {};

// The rows follow n = ceil(bytes / 20) * 5 + 1 words and 2 * (n + n / 7) steps. For 296 bytes that
// is 15 * 5 + 1 = 76 words and 2 * (76 + 10) = 172 steps. The 20- and 21-byte rows sit on either
// side of a 20-byte group (6 against 11 words), and a single byte gets as many words as 20.
TEST_P(RandomStateTest, SeedIsPaddedWithFillBytesAndWarmedUpTwiceOverTheState)
{
    const StateRow row = GetParam();
    const Bytes seed = Counting(row.seedBytes);

    const std::vector<uint32_t> words = CZorRandomGenerator::InitialState(seed.data(), seed.size());
    ASSERT_EQ(words.size(), row.words);
    // Byte k of the seed must sit in bits 8 * (k % 4) of word k / 4, and every byte past the seed
    // must be the fill byte 0x15.
    for (uint64_t k = 0; k < 4 * row.words; ++k) {
        const auto byte = static_cast<unsigned char>(words[k / 4] >> (8 * (k % 4)));
        EXPECT_EQ(byte, k < seed.size() ? seed[k] : 0x15) << "byte " << k;
    }

    const auto generator = Seeded(seed);
    EXPECT_EQ(generator->GetStateWordCount(), row.words);
    EXPECT_EQ(generator->GetStepCount(), row.steps);
}

INSTANTIATE_TEST_SUITE_P(RandomSizes, RandomStateTest,
                         ::testing::Values(StateRow{296, 76, 172}, StateRow{20, 6, 12}, StateRow{21, 11, 24},
                                           StateRow{1, 6, 12}, StateRow{4392, 1101, 2516}));

// A null, empty seed is traced but padded like a one-byte seed to 6 words, so the generator still
// works.
TEST_F(RandomTest, EmptySeedIsTracedAndStillGivesAUsableState)
{
    ZorTraceCapture trace;
    const auto generator = ZorNew<CZorRandomGenerator>(nullptr, 0);
    EXPECT_GE(trace.Count(), 1u);
    EXPECT_EQ(generator->GetStateWordCount(), 6u);
    const std::vector<uint64_t> draws = Draws(*generator, 4);
    EXPECT_NE(draws[0], draws[1]);
}

TEST_F(RandomTest, Next64PutsTheFirstStepInTheHighHalf)
{
    const Bytes seed = Counting(296);
    const auto wide = Seeded(seed);
    const auto narrow = Seeded(seed);
    for (int k = 0; k < 100; ++k) {
        // The halves are taken in separate statements because the order of two calls inside one
        // expression would be unspecified.
        const uint64_t high = narrow->Next32();
        const uint64_t low = narrow->Next32();
        ASSERT_EQ(wide->Next64(), high << 32 | low) << "draw " << k;
    }
}

// Determinism and spread: flipping the low bit of the first, a middle or the last byte must change
// every one of the 1000 draws at its own position.
TEST_F(RandomTest, SameBytesGiveTheSameSequenceAndAnyChangedByteAnother)
{
    const Bytes seed = Counting(296);
    const std::vector<uint64_t> reference = Draws(*Seeded(seed), 1000);
    EXPECT_EQ(Draws(*Seeded(seed), 1000), reference);

    for (const size_t at : {size_t{0}, size_t{147}, size_t{295}}) {
        Bytes changed = seed;
        changed[at] ^= 0x01;
        const std::vector<uint64_t> other = Draws(*Seeded(changed), 1000);
        size_t equal = 0;
        for (size_t k = 0; k < other.size(); ++k)
            equal += other[k] == reference[k];
        EXPECT_EQ(equal, 0u) << "byte " << at;
    }
}

// Pins the sequence of the built-in default seed, and with it the seed table,
// the addends and the stepping, against any drift between builds. The values
// were taken once from the generator itself.
TEST_F(RandomTest, DefaultSeedGivesTheSameSequenceInEveryBuild)
{
    constexpr std::array<uint64_t, 8> kGolden = {
        0xfed90e9059e8e36d, 0xcbdeef281dd603b0, 0x10c29844d426b22b, 0xcec5113800c6c3b3,
        0x2f49af0e2da1b643, 0xddc91f8049085865, 0x65a201c50151f637, 0x4df85f5ab73c3c5e,
    };
    ZorRandomSource source;
    CZorPtr<IZorRandomGenerator> generator;
    source.GetGenerator(generator);
    ASSERT_TRUE(generator);
    // No entropy was added, so the seed is empty and the generator comes from the default seed
    // alone. The direct build below must give the same draws.
    EXPECT_TRUE(source.GetSeed().empty());
    for (size_t k = 0; k < kGolden.size(); ++k)
        EXPECT_EQ(generator->Next64(), kGolden[k]) << "draw " << k;

    const auto seed = ZorRandomSource::DefaultSeed();
    const auto direct = ZorNew<CZorRandomGenerator>(seed.data(), seed.size());
    const std::vector<uint64_t> expected(kGolden.begin(), kGolden.end());
    EXPECT_EQ(Draws(*direct, kGolden.size()), expected);
}

// The generator's steps written out again, plainly and apart from its code:
// the default seed's first draw must come out of them too, so the golden
// values above are known to be right, not only unchanged.
uint64_t ReferenceFirstDraw(const Bytes& seed)
{
    // Five words for each started 20-byte group, plus one: 45 bytes give 3 groups and 16 words.
    const uint64_t n = (seed.size() + 19) / 20 * 5 + 1;
    Bytes padded(seed);
    padded.resize(4 * n, 0x15);
    std::vector<uint32_t> w(n);
    for (uint64_t i = 0; i < n; ++i)
        w[i] = padded[4 * i] | padded[4 * i + 1] << 8 | padded[4 * i + 2] << 16 | uint32_t{padded[4 * i + 3]} << 24;
    // a to d are the four read positions and r the written word; p carries the previous output
    // into the next step.
    uint64_t p = 0, a = 0, b = 1, c = 2, d = 3, r = n - 1;
    bool scatter = false;
    const auto step = [&]() -> uint32_t {
        uint64_t x = uint64_t{w[a]} << 32 | w[b];
        // x comes from words a and b, is raised by kAddendX while below 2^48, and is always made
        // odd. y is built the same way from words c and d but not made odd. e is p * x + y modulo
        // 2^64.
        x = (x < (uint64_t{1} << 48) ? x + CZorRandomGenerator::kAddendX : x) | 1;
        uint64_t y = uint64_t{w[c]} << 32 | w[d];
        y = y < (uint64_t{1} << 48) ? y + CZorRandomGenerator::kAddendY : y;
        const uint64_t e = p * x + y;
        // In the first phase all five positions move 5 words per step, modulo n. In the scatter
        // phase r moves by one, and a to d are drawn afresh from e.
        if (!scatter) {
            for (uint64_t* position : {&a, &b, &c, &d, &r})
                *position = (*position + 5) % n;
        } else {
            r = (r + 1) % n;
            std::vector<uint64_t> chosen;
            uint64_t f = e;
            // The four read positions must be distinct, so a repeated residue is drawn again.
            while (chosen.size() < 4) {
                uint64_t candidate = 0;
                for (int attempt = 0;; ++attempt) {
                    // The sequence can cycle through few residues; after 1000
                    // tries the walk goes on word by word.
                    if (attempt < 1000) {
                        candidate = f % n;
                        f = f * x + y;
                    } else {
                        candidate = (candidate + 1) % n;
                    }
                    if (std::find(chosen.begin(), chosen.end(), candidate) == chosen.end())
                        break;
                }
                chosen.push_back(candidate);
            }
            a = chosen[0], b = chosen[1], c = chosen[2], d = chosen[3];
        }
        p = e;
        // The low 32 bits of e, with their halves swapped, are added into word r. The output is
        // bits 16 to 47 of e.
        w[r] += static_cast<uint32_t>(e) << 16 | static_cast<uint32_t>(e) >> 16;
        return static_cast<uint32_t>(e >> 16);
    };
    // There are 2 * (n + n / 7) warm-up steps: the first half move by stride and the second half
    // scatter. The two draw steps that follow still scatter, and the first goes into the high
    // half. For 45 bytes, n = 16 gives 36 warm-up steps.
    const uint64_t rounds = n + n / 7;
    for (uint64_t k = 0; k < 2 * rounds; ++k) {
        scatter = k >= rounds;
        step();
    }
    const uint64_t high = step();
    return high << 32 | step();
}

TEST_F(RandomTest, FirstDrawFollowsTheStatedSteps)
{
    const auto seed = ZorRandomSource::DefaultSeed();
    // The 45-byte counting seed checks a second size, 16 words, against the generator itself.
    EXPECT_EQ(ReferenceFirstDraw(Bytes(seed.begin(), seed.end())), 0xfed90e9059e8e36du);
    const Bytes counting = Counting(45);
    const auto generator = ZorNew<CZorRandomGenerator>(counting.data(), counting.size());
    EXPECT_EQ(generator->Next64(), ReferenceFirstDraw(counting));
}

// GetGenerator builds its generator once. Entropy added later still grows the seed (one block
// here), but the second call returns the same object.
TEST_F(RandomTest, SourceMakesItsGeneratorOnceAndKeepsIt)
{
    ZorRandomSource source;
    CZorPtr<IZorRandomGenerator> first;
    CZorPtr<IZorRandomGenerator> second;
    source.GetGenerator(first);
    XZorRandWin::AddEntropy(source);
    source.GetGenerator(second);
    EXPECT_EQ(first.Get(), second.Get());
    // Entropy after the first use reaches no generator.
    EXPECT_EQ(source.GetSeed().size(), XZorRandWin::kEntropyBlockSize);
}

// One 64-bit input, whether UniformOf accepts it, and the double it must give.
struct UniformRow {
    uint64_t bits;
    bool accepted;
    double value;
};

class RandomUniformTest : public ::testing::TestWithParam<UniformRow> {};

TEST_P(RandomUniformTest, BitsAboveTheLastDoubleBelowOneAreDrawnAgain)
{
    const UniformRow row = GetParam();
    double value = -1.0;
    // value starts at -1 and is checked only when the input is accepted. The 2^63 row shows the
    // scale of 2^-64: it gives 0.5. UINT64_MAX - 1024 rounds down to 2^64 - 2048 and gives 1 -
    // 2^-53.
    EXPECT_EQ(CZorRandomGenerator::UniformOf(row.bits, value), row.accepted);
    if (row.accepted) {
        EXPECT_EQ(value, row.value);
    }
}

// Doubles near 2^64 are 2048 apart: 2^64 - 1024 is a tie that rounds to 2^64.
INSTANTIATE_TEST_SUITE_P(RandomEdges, RandomUniformTest,
                         ::testing::Values(UniformRow{0, true, 0.0}, UniformRow{uint64_t{1} << 63, true, 0.5},
                                           UniformRow{UINT64_MAX - 1024, true, 1.0 - std::ldexp(1.0, -53)},
                                           UniformRow{UINT64_MAX - 1023, false, 0.0},
                                           UniformRow{UINT64_MAX, false, 0.0}));

// All 100000 draws must lie in [0, 1), and their mean must be within 0.01 of 0.5.
TEST_F(RandomTest, UniformDrawsStayInsideTheHalfOpenUnitInterval)
{
    const auto generator = Seeded(Counting(296));
    double sum = 0.0;
    constexpr int kDraws = 100000;
    for (int k = 0; k < kDraws; ++k) {
        const double u = generator->NextUniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

// Each AddEntropy appends one block of kEntropyBlockSize bytes. In each block, bytes 8 to 15 hold
// a counter that rises from call to call, bytes 16 to 23 the process id, and 506 eight-byte words
// from the kernel's pool start at byte 44.
TEST_F(RandomTest, EntropyBlocksGrowTheSeedAndDifferFromCallToCall)
{
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    XZorRandWin::AddEntropy(source);
    const auto seed = source.GetSeed();
    ASSERT_EQ(seed.size(), 2 * XZorRandWin::kEntropyBlockSize);
    const unsigned char* first = seed.data();
    const unsigned char* second = seed.data() + XZorRandWin::kEntropyBlockSize;

    EXPECT_LT(Load64(first + 8), Load64(second + 8)) << "the call counter counts up";
    EXPECT_EQ(Load64(first + 16), static_cast<uint64_t>(getpid()));
    // The 506 words from the kernel's pool: two blocks agree in hardly any.
    size_t sameWords = 0;
    for (size_t k = 0; k < 506; ++k)
        sameWords += Load64(first + 44 + 8 * k) == Load64(second + 44 + 8 * k);
    // One equal word is allowed, so a chance match does not fail the test.
    EXPECT_LE(sameWords, 1u);
}

// The generator of an entropy source is built from the whole seed: the entropy block followed by
// the default seed. 4392 bytes give 1101 words, as in the size rows, and a rebuild from that seed
// draws the same values.
TEST_F(RandomTest, EntropySeededGeneratorUsesTheWholeSeedThenTheDefaultSeed)
{
    ZorRandomSource source;
    XZorRandWin::AddEntropy(source);
    CZorPtr<IZorRandomGenerator> generator;
    source.GetGenerator(generator);

    const auto seed = source.GetSeed();
    ASSERT_EQ(seed.size(), 4392u);
    const auto defaultSeed = ZorRandomSource::DefaultSeed();
    EXPECT_TRUE(std::equal(defaultSeed.begin(), defaultSeed.end(), seed.end() - defaultSeed.size()));

    const auto rebuilt = ZorNew<CZorRandomGenerator>(seed.data(), seed.size());
    EXPECT_EQ(rebuilt->GetStateWordCount(), 1101u);
    EXPECT_EQ(Draws(*generator, 16), Draws(*rebuilt, 16));

    ZorRandomSource other;
    XZorRandWin::AddEntropy(other);
    CZorPtr<IZorRandomGenerator> otherGenerator;
    other.GetGenerator(otherGenerator);
    // A second source gets its own entropy, so its draws differ.
    EXPECT_NE(Draws(*generator, 4), Draws(*otherGenerator, 4));
}

// With sigma 0 every deviate must equal the mean exactly.
TEST_F(RandomTest, NormalDeviatesWithoutSpreadAreTheMean)
{
    XZorNormalRand normal{Seeded(Counting(296)), 3.5, 0.0};
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(normal.Next(), 3.5);
}

TEST_F(RandomTest, StandardNormalDeviatesHaveMeanZeroAndVarianceOne)
{
    XZorNormalRand normal{Seeded(Counting(296)), 0.0, 1.0};
    constexpr int kDraws = 200000;
    double sum = 0.0;
    double squares = 0.0;
    for (int k = 0; k < kDraws; ++k) {
        const double x = normal.Next();
        sum += x;
        squares += x * x;
    }
    const double mean = sum / kDraws;
    EXPECT_NEAR(mean, 0.0, 0.015);
    // The variance is taken as the mean of the squares minus the squared mean; 200000 draws keep
    // it within 0.02 of 1.
    EXPECT_NEAR(squares / kDraws - mean * mean, 1.0, 0.02);
}

// Init without a generator makes one seeded from entropy, so two objects give different first
// deviates. It stores mean and sigma in their fields.
TEST_F(RandomTest, NormalInitTakesAnEntropySeededGenerator)
{
    XZorNormalRand first;
    XZorNormalRand second;
    first.Init(2.0, 0.5);
    second.Init(2.0, 0.5);
    ASSERT_TRUE(first.generator);
    EXPECT_EQ(first.mean, 2.0);
    EXPECT_EQ(first.sigma, 0.5);
    EXPECT_NE(first.Next(), second.Next());
}

} // namespace
