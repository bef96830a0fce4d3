/*
 * Pins down how XZorCrc states behave. A state from NewState is fed raw bytes through Add or
 * integer blocks through AddKey, and Result turns it into an eight-element integer block that
 * ResultOf copies into plain words for comparison. The cases check the starting result and a fixed
 * digest of a letter run. They also check that byte splits only match when cut on 8-byte
 * boundaries, how a short tail is folded, how key elements are spread over the lanes, and the
 * markers folded for null and empty blocks.
 */
#include "core/common/Values/CRC/Crc.h"

#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using Words = std::vector<uint64_t>;

class CrcTest : public ZorLeakCheckTest {};

// Copies the result block element by element; a null result gives an empty vector, so a comparison
// against eight words fails rather than dereferencing null.
Words ResultOf(const XZorCrc::State& state)
{
    CZorPtr<IZorBlockInteger> result;
    XZorCrc::Result(state, result);
    Words words;
    if (!result)
        return words;
    for (uint64_t i = 0; i < result->GetCount(); ++i)
        words.push_back(static_cast<uint64_t>(result->Get(i)));
    return words;
}

// Values above INT64_MAX are stored as their two's-complement negatives, and ResultOf's cast back
// to uint64_t restores them.
CZorPtr<IZorBlockInteger> Block(const Words& values)
{
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        b->Set(i, static_cast<int64_t>(values[i]));
    CZorPtr<IZorBlockInteger> block;
    XZorBlockInteger::Freeze(b, block);
    return block;
}

// Consecutive byte values from 'a', so Letters(3) is 'a','b','c' and Letters(19) runs to 's'.
std::vector<unsigned char> Letters(size_t count)
{
    std::vector<unsigned char> bytes(count);
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>('a'));
    return bytes;
}

// A fresh state's first word comes out as the inverted zero, all ones, and the other seven as
// zero.
TEST_F(CrcTest, NewStateGivesInvertedZeroThenZeros)
{
    EXPECT_EQ(ResultOf(XZorCrc::NewState()), (Words{UINT64_MAX, 0, 0, 0, 0, 0, 0, 0}));
}

// Nineteen bytes are two whole 8-byte words and a 3-byte tail, so both the word and the tail path
// of Add feed this fixed digest; changing either folding changes these words.
TEST_F(CrcTest, NineteenLettersFoldTwoWordsAndATail)
{
    const auto bytes = Letters(19);
    XZorCrc::State state = XZorCrc::NewState();
    XZorCrc::Add(state, bytes.data(), bytes.size());
    EXPECT_EQ(ResultOf(state), (Words{0xc578f2f4636bed70, 0x8099c91131bf9d59, 0x9144de7ffb4063f3, 0x26f4c72bfa41d979,
                                      0xff5c391c1c4d703f, 0x180c5f068dcb7b63, 0xb1e49f343a1e41cb,
                                      0xa8ea349778fbc505}));
}

// Two 8-byte calls fold like one 16-byte call, but a 5 + 11 split differs: the 5-byte end of the
// first call is folded as a tail by that call and not joined to the next call's bytes.
TEST_F(CrcTest, SplitsFoldAlikeOnlyAtWordBoundaries)
{
    const auto bytes = Letters(16);
    XZorCrc::State whole = XZorCrc::NewState();
    XZorCrc::Add(whole, bytes.data(), 16);

    XZorCrc::State halves = XZorCrc::NewState();
    XZorCrc::Add(halves, bytes.data(), 8);
    XZorCrc::Add(halves, bytes.data() + 8, 8);
    EXPECT_EQ(halves, whole);

    XZorCrc::State uneven = XZorCrc::NewState();
    XZorCrc::Add(uneven, bytes.data(), 5);
    XZorCrc::Add(uneven, bytes.data() + 5, 11);
    EXPECT_NE(uneven, whole);
}

// 'a','b' and 'a','b',0 fold alike as tails, yet the same bytes passed as eight take the word path
// and differ; a zero length leaves the state untouched.
TEST_F(CrcTest, TailIgnoresTrailingZerosButNotItsMultipliers)
{
    // A word folded first, so that the lanes the multipliers act on are not zero.
    const auto prefix = Letters(8);
    // Rebuilds the same one-word state each time, so each comparison starts from equal lanes.
    const auto startFrom = [&prefix] {
        XZorCrc::State state = XZorCrc::NewState();
        XZorCrc::Add(state, prefix.data(), prefix.size());
        return state;
    };
    const unsigned char asWord[8] = {'a', 'b', 0, 0, 0, 0, 0, 0};

    XZorCrc::State shortTail = startFrom();
    XZorCrc::Add(shortTail, asWord, 2);
    XZorCrc::State longTail = startFrom();
    XZorCrc::Add(longTail, asWord, 3);
    EXPECT_EQ(shortTail, longTail);

    // The same value as a whole word goes through the word multipliers.
    XZorCrc::State word = startFrom();
    XZorCrc::Add(word, asWord, 8);
    EXPECT_NE(word, shortTail);

    XZorCrc::State nothing = startFrom();
    XZorCrc::Add(nothing, asWord, 0);
    EXPECT_EQ(nothing, startFrom());
}

// Traced on lane S1: it starts at 0, adding ~5 gives -6, adding 100 gives 94, and Result's
// inversion gives ~94 = -95, that is 5 - 100; the second pass adds 10 again to lane 2, giving 20.
TEST_F(CrcTest, KeyElementsAreAddedToTheLanesInTurn)
{
    XZorCrc::State state = XZorCrc::NewState();
    XZorCrc::AddKey(state, Block({5, 10, 20, 30, 40, 50, 60, 70, 100}).Get());
    // Element 0 inverted lands in S1, element 8 wraps round to S1 after it;
    // the result inverts S1 again.
    EXPECT_EQ(ResultOf(state), (Words{uint64_t{5} - 100, 10, 20, 30, 40, 50, 60, 70}));
    // Folding the block again adds once more: nothing is mixed.
    XZorCrc::AddKey(state, Block({5, 10, 20, 30, 40, 50, 60, 70, 100}).Get());
    EXPECT_EQ(ResultOf(state)[1], 20u);
}

// A null block and an empty one each fold a marker of their own, so neither matches a state that
// never saw a key, nor each other; the null marker matches Add of the eight bytes below.
TEST_F(CrcTest, MissingAndEmptyBlocksFoldDifferentMarkers)
{
    XZorCrc::State missing = XZorCrc::NewState();
    XZorCrc::AddKey(missing, nullptr);
    XZorCrc::State empty = XZorCrc::NewState();
    XZorCrc::AddKey(empty, Block({}).Get());
    EXPECT_NE(missing, XZorCrc::NewState());
    EXPECT_NE(empty, XZorCrc::NewState());
    EXPECT_NE(missing, empty);

    // A marker is folded like an 8-byte word.
    const unsigned char marker[8] = {0x59, 0x4e, 0x2d, 0x3b, 0x70, 0xcd, 0x1f, 0x3a};
    XZorCrc::State asBytes = XZorCrc::NewState();
    XZorCrc::Add(asBytes, marker, 8);
    EXPECT_EQ(missing, asBytes);
}

} // namespace
