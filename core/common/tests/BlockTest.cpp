/*
 * Tests the integer, real and bool block classes in each of their three forms: fixed, M (settable)
 * and V (resizable). It checks the interfaces each answers, reads and writes past the end, bit
 * packing, resizing, builders, comparison, hashing, and loading and storing through a stream.
 * AllClasses gives one row per class, and the table-driven tests loop over those rows. Filled,
 * IntegersOf, RealsOf and BoolsOf build blocks with known contents, and LoadFrom fills a fake
 * stream for a class's loader. Every test checks for leaks, and ZorTraceCapture counts the
 * diagnostics a call emits.
 */
#include "core/common/Values/Blocks/BlockBool.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Blocks/BlockReal.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using Loader = CZorPtr<IZorRc> (*)(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);

// A new block of the class: fixed and M blocks through New, V blocks constructed.
template <class Block>
auto NewBlock(uint64_t count)
{
    // The requires-expression is checked at compile time, so for a class without a static New that
    // call is never instantiated.
    if constexpr (requires { Block::New(count); })
        return Block::New(count);
    else
        return ZorNew<Block>(count);
}

// Blocks of each class with elements 1, 2, ... (integers), 0.5, 1.5, ...
// (reals) or true, false, true, ... (bools).
template <class Block>
CZorPtr<IZorBase> Filled(uint64_t count)
{
    const auto block = NewBlock<Block>(count);
    for (uint64_t i = 0; i < count; ++i) {
        // The kind is picked from the base interface at compile time, and bool is the fallback for
        // any class that is neither integer nor real.
        if constexpr (std::is_base_of_v<IZorBlockInteger, Block>)
            block->Set(i, static_cast<int64_t>(i + 1));
        else if constexpr (std::is_base_of_v<IZorBlockReal, Block>)
            block->Set(i, i + 0.5);
        else
            block->Set(i, i % 2 == 0);
    }
    // Every block comes back as IZorBase so that all table rows can share one factory signature.
    return CZorPtr<IZorBase>::Query(block.Get());
}

// One row per concrete class. handedOutAs is the interface the loader's out pointer must equal.
// readIid, settableIid and resizableIid are the three interface ids of the class's kind. packed
// marks bool classes, which go to the stream as 64-bit words rather than one value per element.
struct BlockClass {
    std::string name;
    uint64_t classId;
    CZorPtr<IZorBase> (*make)(uint64_t);
    Loader load;
    uint64_t handedOutAs;
    uint64_t readIid;
    uint64_t settableIid;
    uint64_t resizableIid;
    bool packed;
};

std::vector<BlockClass> AllClasses()
{
    const uint64_t ii = IZorBlockInteger::kIid, im = IZorBlockIntegerM::kIid, iv = IZorBlockIntegerV::kIid;
    const uint64_t ri = IZorBlockReal::kIid, rm = IZorBlockRealM::kIid, rv = IZorBlockRealV::kIid;
    const uint64_t bi = IZorBlockBool::kIid, bm = IZorBlockBoolM::kIid, bv = IZorBlockBoolV::kIid;
    // The bool M and V rows expect their loaders to hand out IZorBlockBool. The integer and real M
    // and V rows expect their own M or V interface.
    return {
        {"CZorBlockInteger", 0x76356a85, Filled<CZorBlockInteger>, CZorBlockInteger::Load, ii, ii, im, iv, false},
        {"CZorBlockIntegerM", 0xeff64524, Filled<CZorBlockIntegerM>, CZorBlockIntegerM::Load, im, ii, im, iv, false},
        {"CZorBlockIntegerV", 0x97f3244d, Filled<CZorBlockIntegerV>, CZorBlockIntegerV::Load, iv, ii, im, iv, false},
        {"CZorBlockReal", 0x2251dc4e, Filled<CZorBlockReal>, CZorBlockReal::Load, ri, ri, rm, rv, false},
        {"CZorBlockRealM", 0xd236d17d, Filled<CZorBlockRealM>, CZorBlockRealM::Load, rm, ri, rm, rv, false},
        {"CZorBlockRealV", 0x157d926d, Filled<CZorBlockRealV>, CZorBlockRealV::Load, rv, ri, rm, rv, false},
        {"CZorBlockBool", 0x6db14cfe, Filled<CZorBlockBool>, CZorBlockBool::Load, bi, bi, bm, bv, true},
        {"CZorBlockBoolM", 0xd04c7e57, Filled<CZorBlockBoolM>, CZorBlockBoolM::Load, bi, bi, bm, bv, true},
        {"CZorBlockBoolV", 0xc62ce7f3, Filled<CZorBlockBoolV>, CZorBlockBoolV::Load, bi, bi, bm, bv, true},
    };
}

class BlockTest : public ZorLeakCheckTest {};

TEST_F(BlockTest, EachClassAnswersItsOwnInterfaces)
{
    for (const BlockClass& c : AllClasses()) {
        const auto block = c.make(1);
        // Whether a class is settable or resizable is read from the last letter of its name: a
        // name ending in V is both, and one ending in M is settable only. The names in the table
        // must keep that suffix.
        const bool settable = c.name.back() == 'M' || c.name.back() == 'V';
        const bool resizable = c.name.back() == 'V';
        EXPECT_NE(block->QueryInterface(c.readIid), nullptr) << c.name;
        EXPECT_NE(block->QueryInterface(IZorDataStreamable::kIid), nullptr) << c.name;
        EXPECT_EQ(block->QueryInterface(c.settableIid) != nullptr, settable) << c.name;
        EXPECT_EQ(block->QueryInterface(c.resizableIid) != nullptr, resizable) << c.name;
        // A class id is not an interface id, so querying with it must return null.
        EXPECT_EQ(block->QueryInterface(c.classId), nullptr) << c.name;
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(block)->GetClassId(), c.classId) << c.name;
    }
}

TEST_F(BlockTest, IndexesPastTheEndAreTracedAndHarmless)
{
    const auto integers = ZorNew<CZorBlockIntegerV>(2);
    const auto reals = CZorBlockRealM::New(2);
    const auto bools = CZorBlockBool::New(64);
    ZorTraceCapture capture;
    EXPECT_EQ(integers->Get(2), 0);
    EXPECT_EQ(reals->Get(2), 0.0);
    EXPECT_FALSE(bools->Get(64));
    // Each out-of-range read returns zero or false and emits exactly one trace: three reads give
    // three traces.
    EXPECT_EQ(capture.Count(), 3u);

    // Set past the end must not write outside the elements: the write is ignored.
    integers->Set(2, 7);
    // An index well past the end (5 in a block of 2) is traced the same way as the first index
    // past it.
    reals->Set(5, 1.0);
    bools->Set(64, true);
    EXPECT_EQ(capture.Count(), 6u);
    EXPECT_EQ(integers->GetCount(), 2u);
    // A 64-element bool block has a single word, so word 0 staying zero shows that Set(64) did not
    // wrap into bit 0.
    EXPECT_EQ(bools->Words()[0], 0u);
}

TEST_F(BlockTest, BoolsArePackedLowBitFirst)
{
    const auto block = CZorBlockBoolM::New(130);
    // 130 bits need three 64-bit words, since two words hold only 128.
    ASSERT_EQ(block->WordCount(), 3u);
    block->Set(40, true);
    // Element i lives at bit i % 64 of word i / 64, so element 40 is bit 40 of word 0.
    EXPECT_EQ(block->Words()[0], uint64_t{1} << 40);
    EXPECT_FALSE(block->Get(8));
    block->Set(63, true);
    block->Set(64, true);
    EXPECT_EQ(block->Words()[0], (uint64_t{1} << 40) | (uint64_t{1} << 63));
    // Element 64 is bit 0 of word 1, which makes word 1 equal to 1.
    EXPECT_EQ(block->Words()[1], 1u);
    block->Set(40, false);
    EXPECT_EQ(block->Words()[0], uint64_t{1} << 63);
    EXPECT_TRUE(block->Get(63));
    EXPECT_TRUE(block->Get(64));
}

TEST_F(BlockTest, ResizeKeepsTheFirstElementsAndZeroesTheRest)
{
    const auto bools = ZorNew<CZorBlockBoolV>(10);
    for (uint64_t i = 0; i < 10; ++i)
        bools->Set(i, true);
    bools->Resize(5);
    // After shrinking to 5 and growing back to 10, elements 5 to 9 must read false rather than
    // their old true values.
    bools->Resize(10);
    for (uint64_t i = 0; i < 10; ++i)
        EXPECT_EQ(bools->Get(i), i < 5) << i;
    bools->Resize(200);
    bools->Set(199, true);
    // 200 bits take four words and element 199 is bit 7 of word 3. Shrinking to 129 keeps three
    // words.
    bools->Resize(129);
    EXPECT_EQ(bools->GetCount(), 129u);
    bools->Resize(200);
    // Growing back must not bring element 199 back, so the dropped word has to come back zeroed.
    EXPECT_FALSE(bools->Get(199));
    EXPECT_TRUE(bools->Get(4));

    const auto integers = ZorNew<CZorBlockIntegerV>(3);
    for (uint64_t i = 0; i < 3; ++i)
        integers->Set(i, -5 - static_cast<int64_t>(i));
    integers->Resize(5);
    EXPECT_EQ(integers->Get(2), -7);
    EXPECT_EQ(integers->Get(3), 0);
    EXPECT_EQ(integers->Get(4), 0);
    integers->Resize(0);
    ZorTraceCapture capture;
    // After Resize(0) every index is past the end, so this read returns 0 and is traced once.
    EXPECT_EQ(integers->Get(0), 0);
    EXPECT_EQ(capture.Count(), 1u);

    // A default-constructed V block starts with no elements, so Resize(2) grows from empty.
    const auto reals = ZorNew<CZorBlockRealV>();
    reals->Resize(2);
    reals->Set(1, 2.5);
    reals->Resize(1);
    reals->Resize(2);
    EXPECT_EQ(reals->Get(1), 0.0);
}

TEST_F(BlockTest, StorageThatCannotBeHadLeavesAnEmptyBlock)
{
    ZorTraceCapture capture;
    const auto block = ZorNew<CZorBlockIntegerV>(uint64_t{1} << 62);  // the byte count overflows
    // The request of 2^62 elements of 8 bytes each needs 2^65 bytes. The block is left with zero
    // elements and one trace.
    EXPECT_EQ(block->GetCount(), 0u);
    EXPECT_EQ(capture.Count(), 1u);
    block->Resize(3);
    EXPECT_EQ(block->GetCount(), 3u);
    block->Resize(uint64_t{1} << 62);
    // A failed resize leaves the block empty rather than keeping its earlier three elements.
    EXPECT_EQ(block->GetCount(), 0u);
}

TEST_F(BlockTest, BuildersCopyAndFreeze)
{
    XZorBlockInteger::Builder b;
    // Copying from null still gives an empty, fixed integer block.
    XZorBlockInteger::Copy(b, nullptr);
    EXPECT_EQ(b->GetCount(), 0u);
    EXPECT_EQ(b->GetClassId(), CZorBlockInteger::kClassId);

    const auto source = ZorNew<CZorBlockIntegerV>(3);
    source->Set(1, 42);
    XZorBlockInteger::Copy(b, source.Get());
    CZorPtr<IZorBlockInteger> frozen;
    XZorBlockInteger::Freeze(b, frozen);
    // Freeze moves the block into frozen and leaves the builder null.
    EXPECT_TRUE(b.IsNull());
    ASSERT_EQ(frozen->GetCount(), 3u);
    EXPECT_EQ(frozen->Get(1), 42);
    // A block copied through the fixed-integer builder does not answer the M interface.
    EXPECT_EQ(frozen->QueryInterface(IZorBlockIntegerM::kIid), nullptr);

    {
        ZorTraceCapture capture;
        // The builder is already null from the previous Freeze.
        XZorBlockInteger::Freeze(b, frozen);  // an empty integer builder is traced
        EXPECT_TRUE(frozen.IsNull());
        EXPECT_EQ(capture.Count(), 1u);
    }

    XZorBlockIntegerM::New(b, 2);
    XZorBlockInteger::Freeze(b, frozen);
    // Freezing an M block through the read interface hands over the same object, which still
    // answers the M interface.
    EXPECT_NE(frozen->QueryInterface(IZorBlockIntegerM::kIid), nullptr);

    XZorBlockReal::Builder r;
    CZorPtr<IZorBlockRealM> settable;
    {
        ZorTraceCapture capture;
        // FreezeM on a null builder leaves settable unchanged and emits no trace.
        XZorBlockReal::FreezeM(r, settable);  // an empty real builder is not
        EXPECT_EQ(capture.Count(), 0u);
    }
    XZorBlockReal::New(r, 2);
    XZorBlockReal::FreezeM(r, settable);
    // XZorBlockReal::New makes a fixed block, so FreezeM gives null. It still empties the builder,
    // as the next line shows.
    EXPECT_TRUE(settable.IsNull());
    EXPECT_TRUE(r.IsNull());

    const auto reals = ZorNew<CZorBlockRealV>(2);
    reals->Set(0, -1.25);
    // Copying through the M builder makes a settable block, so FreezeM now succeeds.
    XZorBlockRealM::Copy(r, reals.Get());
    XZorBlockReal::FreezeM(r, settable);
    ASSERT_FALSE(settable.IsNull());
    EXPECT_EQ(settable->Get(0), -1.25);

    XZorBlockRealV::Builder v = ZorNew<CZorBlockRealV>(4);
    CZorPtr<IZorBlockRealV> resizable;
    XZorBlockRealV::Freeze(v, resizable);
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(resizable->GetCount(), 4u);

    // The smart pointer takes a built block through its read interface.
    XZorBlockReal::New(r, 1);
    const auto attached = CZorPtr<IZorBlockReal>::Query(r.Get());
    EXPECT_EQ(attached->GetCount(), 1u);
}

// The resizable flag picks the class: true builds a CZorBlockIntegerV, and false builds a fixed
// CZorBlockInteger through the builder. The class matters to comparisons and hashes.
CZorPtr<IZorBase> IntegersOf(bool resizable, std::vector<int64_t> values)
{
    if (resizable) {
        const auto block = ZorNew<CZorBlockIntegerV>(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            block->Set(i, values[i]);
        return CZorPtr<IZorBase>::Query(block.Get());
    }
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        b->Set(i, values[i]);
    return CZorPtr<IZorBase>::Query(b.Get());
}

template <class Block>
CZorPtr<IZorBase> RealsOf(std::vector<double> values)
{
    const auto block = NewBlock<Block>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        block->Set(i, values[i]);
    return CZorPtr<IZorBase>::Query(block.Get());
}

template <class Block>
CZorPtr<IZorBase> BoolsOf(std::vector<bool> values)
{
    const auto block = NewBlock<Block>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        block->Set(i, values[i]);
    return CZorPtr<IZorBase>::Query(block.Get());
}

TEST_F(BlockTest, CompareByTheRulesOfEachKind)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        CZorPtr<IZorBase> a;
        CZorPtr<IZorBase> b;
        int64_t expected;
        size_t traces;
    };
    // Compare returns -1, 0 or 1. Integers compare element by element and then by length, so {1,3}
    // is after {1,2,9}. Blocks of different classes order by class id: a fixed integer block
    // (0x76356a85) comes before a V one (0x97f3244d). A fixed or M real compares a V real by
    // content, but a V real compares a fixed one by class id and traces once. A pair containing
    // NaN is skipped: in {nan,1} against {5,2}, the 1 and 2 decide. In {nan} against {5,0}, the
    // shorter block comes first. Bools compare by content in either direction, with false before
    // true.
    const Case cases[] = {
        {"shorter first", IntegersOf(false, {1, 2}), IntegersOf(false, {1, 2, 0}), -1, 0},
        {"first difference", IntegersOf(false, {1, 3}), IntegersOf(false, {1, 2, 9}), 1, 0},
        {"signed", IntegersOf(false, {-5}), IntegersOf(false, {3}), -1, 0},
        {"equal", IntegersOf(true, {4, 5}), IntegersOf(true, {4, 5}), 0, 0},
        {"integer classes differ", IntegersOf(false, {1}), IntegersOf(true, {1}), -1, 0},
        {"integer against null", IntegersOf(false, {1}), nullptr, 1, 0},
        {"fixed real by content", RealsOf<CZorBlockReal>({1, 2}), RealsOf<CZorBlockRealV>({1, 2}), 0, 0},
        {"V real by class id", RealsOf<CZorBlockRealV>({1, 2}), RealsOf<CZorBlockReal>({1, 2}), -1, 1},
        {"V reals by content", RealsOf<CZorBlockRealV>({1, 3}), RealsOf<CZorBlockRealV>({1, 2}), 1, 0},
        {"M real by content", RealsOf<CZorBlockRealM>({2}), RealsOf<CZorBlockReal>({1, 9}), 1, 0},
        {"NaN does not decide", RealsOf<CZorBlockReal>({nan, 1}), RealsOf<CZorBlockReal>({5, 2}), -1, 0},
        {"NaN leaves the counts", RealsOf<CZorBlockReal>({nan}), RealsOf<CZorBlockReal>({5, 0}), -1, 0},
        {"real against null", RealsOf<CZorBlockReal>({1}), nullptr, 1, 2},
        {"bool fixed and V", BoolsOf<CZorBlockBool>({true, false}), BoolsOf<CZorBlockBoolV>({true, false}), 0, 0},
        {"bool V and fixed", BoolsOf<CZorBlockBoolV>({true, false}), BoolsOf<CZorBlockBool>({true, false}), 0, 0},
        {"false before true", BoolsOf<CZorBlockBoolM>({false}), BoolsOf<CZorBlockBoolV>({true}), -1, 0},
        {"bool shorter first", BoolsOf<CZorBlockBoolV>({true}), BoolsOf<CZorBlockBoolM>({true, false}), -1, 0},
        {"bool against integers", BoolsOf<CZorBlockBool>({true}), IntegersOf(false, {1}), -1, 1},
    };
    for (const Case& c : cases) {
        const auto a = CZorPtr<IZorComparable>::Query(c.a);
        ZorTraceCapture capture;
        // The other block is passed through IZorClassId, and a null b passes a null pointer.
        EXPECT_EQ(a->Compare(CZorPtr<IZorClassId>::Query(c.b).Get()), c.expected) << c.what;
        EXPECT_EQ(capture.Count(), c.traces) << c.what;
    }
}

TEST_F(BlockTest, HashesFoldByKind)
{
    const auto hash = [](const CZorPtr<IZorBase>& block) { return ZorComparable::Hash(block.Get()); };
    XZorBlockInteger::Builder empty;
    XZorBlockInteger::New(empty, 0);
    // An empty block hashes to its class id alone, because the count it adds is zero.
    EXPECT_EQ(ZorComparable::Hash(static_cast<IZorBlockInteger*>(empty.Get())), 0x76356a85u);
    EXPECT_EQ(hash(BoolsOf<CZorBlockBoolV>({})), CZorBlockBoolV::kClassId);

    // Integers start from the class id plus the count. Each element is then folded in as h * m +
    // value, with m cycling 19, 17, 13, 7. Example: elements 1, 2, 3, 0, 5 with count 5 give the
    // expression shown.
    const auto cycled = [](uint64_t classId) { return (((((classId + 5) * 19 + 1) * 17 + 2) * 13 + 3) * 7 + 0) * 19 + 5; };
    EXPECT_EQ(hash(IntegersOf(false, {1, 2, 3, 0, 5})), cycled(0x76356a85));
    EXPECT_EQ(hash(IntegersOf(true, {1, 2, 3, 0, 5})), cycled(0x97f3244d));

    // These are the IEEE 754 bit patterns of 1.0 and 2.0. Reals fold their bits, not their values.
    const uint64_t one = 0x3ff0000000000000, two = 0x4000000000000000;
    EXPECT_EQ(hash(RealsOf<CZorBlockReal>({1, 2})), ((uint64_t{0x2251dc4e} + 2) * 19 + one) * 19 + two);
    EXPECT_EQ(hash(RealsOf<CZorBlockRealM>({1, 2})), ((uint64_t{0xd236d17d} + 2) * 19 + one) * 19 + two);
    // Fixed and M reals multiply by 19 at every step, while the V real's second step uses 17.
    EXPECT_EQ(hash(RealsOf<CZorBlockRealV>({1, 2})), ((uint64_t{0x157d926d} + 2) * 19 + one) * 17 + two);

    std::vector<bool> values(65, false);
    values[0] = values[64] = true;
    // Bools fold whole words rather than single elements. 65 elements make two words, each equal
    // to 1 because elements 0 and 64 are set.
    EXPECT_EQ(hash(BoolsOf<CZorBlockBool>(values)), ((uint64_t{0x6db14cfe} + 65) * 19 + 1) * 19 + 1);
    EXPECT_EQ(hash(BoolsOf<CZorBlockBoolV>(values)), ((uint64_t{0xc62ce7f3} + 65) * 19 + 1) * 17 + 1);
}

// Loads with the class's loader a stream holding the given values.
CZorPtr<IZorRc> LoadFrom(const BlockClass& c, const std::vector<uint64_t>& words, CZorPtr<IZorBase>& out,
                         size_t failReadsFrom = CZorFakeDataStream::kNever)
{
    // The stream holds only a body with no class id: the first word is the count, which is always
    // unsigned. Bool classes store every word as unsigned. Integers are written signed, and reals
    // as the word's value converted to double.
    const auto stream = ZorNew<CZorFakeDataStream>();
    const bool integers = c.readIid == IZorBlockInteger::kIid;
    const bool reals = c.readIid == IZorBlockReal::kIid;
    for (size_t i = 0; i < words.size(); ++i) {
        CZorPtr<IZorRc> rc;
        if (i == 0 || c.packed)
            rc = stream->WriteUInteger(words[i]);
        else if (integers)
            rc = stream->WriteInteger(static_cast<int64_t>(words[i]));
        else if (reals)
            rc = stream->WriteReal(static_cast<double>(words[i]));
        EXPECT_FALSE(rc);
    }
    // failReadsFrom is the index of the first read that fails. Its default, kNever, lets every
    // read succeed.
    stream->FailReadsFrom(failReadsFrom);
    return c.load(*stream, nullptr, out);
}

class BlockStreamTest : public BlockTest {};

TEST_F(BlockStreamTest, RoundTripKeepsClassElementsAndInterface)
{
    for (const BlockClass& c : AllClasses()) {
        const auto block = c.make(70);
        const auto stream = ZorNew<CZorFakeDataStream>();
        ASSERT_FALSE(stream->WriteObject(block.Get()));
        // WriteObject stores the class id, then the count, then the elements. 70 integers or reals
        // give 72 values. A bool block packs 70 bits into 2 words, giving 4 values.
        EXPECT_EQ(stream->Values().size(), 2 + (c.packed ? 2 : 70u)) << c.name;
        uint64_t classId = 0;
        // The class id is read here by hand, because the loader expects to start at the count.
        ASSERT_FALSE(stream->ReadUInteger(classId));
        EXPECT_EQ(classId, c.classId);
        CZorPtr<IZorBase> loaded;
        ASSERT_FALSE(c.load(*stream, nullptr, loaded)) << c.name;
        // The object handed out must be exactly the handedOutAs interface pointer, not another
        // interface of the same object.
        EXPECT_EQ(static_cast<void*>(loaded.Get()), loaded->QueryInterface(c.handedOutAs)) << c.name;
        const auto comparable = CZorPtr<IZorComparable>::Query(loaded);
        EXPECT_EQ(comparable->GetClassId(), c.classId);
        EXPECT_EQ(comparable->Compare(CZorPtr<IZorClassId>::Query(block).Get()), 0) << c.name;
        EXPECT_EQ(comparable->Hash(), ZorComparable::Hash(block.Get())) << c.name;
        // The loader must consume the whole body and nothing past it.
        EXPECT_EQ(stream->ReadPosition(), stream->Values().size());
    }
}

TEST_F(BlockStreamTest, StoredBoolBlockIsCountThenWords)
{
    std::vector<bool> values(65, false);
    values[0] = values[64] = true;
    const auto block = CZorPtr<IZorDataStreamable>::Query(BoolsOf<CZorBlockBool>(values));
    const auto stream = ZorNew<CZorFakeDataStream>();
    // Serialize writes the body only, with no class id, so three values are stored: the count and
    // two words.
    ASSERT_FALSE(block->Serialize(*stream));
    const auto& stored = stream->Values();
    ASSERT_EQ(stored.size(), 3u);
    for (const auto& value : stored)
        EXPECT_EQ(value.kind, CZorFakeDataStream::Kind::UInteger);
    EXPECT_EQ(stored[0].bits, 65u);
    EXPECT_EQ(stored[1].bits, 1u);
    EXPECT_EQ(stored[2].bits, 1u);
}

TEST_F(BlockStreamTest, LoadedBoolWordsAreKeptAsStoredUntilAResize)
{
    for (const BlockClass& c : AllClasses()) {
        if (!c.packed)
            continue;
        CZorPtr<IZorBase> loaded;
        // A count of 3 with the word 0xff leaves bits 3 to 7 set beyond the count.
        ASSERT_FALSE(LoadFrom(c, {3, 0xff}, loaded));
        const auto block = CZorPtr<IZorBlockBool>::Query(loaded);
        EXPECT_TRUE(block->Get(2));
        // The stray bits beyond the count stay in the hash.
        EXPECT_EQ(ZorComparable::Hash(block.Get()), (c.classId + 3) * 19 + 0xff) << c.name;
        if (const auto resizable = CZorPtr<IZorBlockBoolV>::Query(loaded)) {
            // Growing over those stray bits must clear them, so elements 3 to 9 read false.
            resizable->Resize(10);
            for (uint64_t i = 3; i < 10; ++i)
                EXPECT_FALSE(resizable->Get(i)) << i;
        }
    }
}

TEST_F(BlockStreamTest, FailuresNameTheirClassAndField)
{
    std::set<uint64_t> sites;
    for (const BlockClass& c : AllClasses()) {
        CZorPtr<IZorBase> out;
        // With the read at index 0 failing, the count read fails.
        const auto countFailure = LoadFrom(c, {2, 1, 1}, out, 0);
        EXPECT_EQ(countFailure->GetErrorId(), ZorErrFileIo);
        const uint64_t countSite = ZorRcOuterSite(countFailure);

        // Failing the read at index 1 makes the first element read fail, and out stays null.
        const auto elementFailure = LoadFrom(c, {2, 1, 1}, out, 1);
        EXPECT_EQ(elementFailure->GetErrorId(), ZorErrFileIo);
        EXPECT_TRUE(out.IsNull());
        const uint64_t elementSite = ZorRcOuterSite(elementFailure);

        // A count the data that follows cannot hold fails before anything is
        // allocated, whether it is absurd or just one element too many.
        for (const uint64_t count : {uint64_t{1} << 40, c.packed ? uint64_t{129} : uint64_t{3}}) {
            const auto tooMany = LoadFrom(c, {count, 1, 1}, out);
            EXPECT_TRUE(FailedAt(tooMany, countSite, ZorErrBadData)) << c.name;
            // The failure text must carry the refused count in uppercase hex as an Ext field.
            const std::string ext = "Ext:" + zor::platform::Utf16ToUtf8(zor::platform::Format(u"%I64X", count)) + ";";
            EXPECT_NE(ZorRcTextUtf8(tooMany).find(ext), std::string::npos) << ZorRcTextUtf8(tooMany);
            EXPECT_TRUE(out.IsNull());
        }

        const auto block = CZorPtr<IZorDataStreamable>::Query(c.make(2));
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->FailWritesFrom(0);
        const uint64_t writeCountSite = ZorRcOuterSite(block->Serialize(*stream));
        const auto later = ZorNew<CZorFakeDataStream>();
        later->FailWritesFrom(1);
        const uint64_t writeElementSite = ZorRcOuterSite(block->Serialize(*later));
        // The count write succeeded before the element write failed, so one value is stored.
        EXPECT_EQ(later->Values().size(), 1u);

        for (const uint64_t site : {countSite, elementSite, writeCountSite, writeElementSite}) {
            EXPECT_NE(site, 0u) << c.name;
            // All four failure sites must be nonzero and distinct across all nine classes, so any
            // failure identifies its class and field.
            EXPECT_TRUE(sites.insert(site).second) << c.name << " shares a site";
        }
    }
}

TEST_F(BlockStreamTest, SettableRealBodyReadsWithoutClassId)
{
    const auto stream = ZorNew<CZorFakeDataStream>();
    ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(RealsOf<CZorBlockReal>({0.25, -4}))->Serialize(*stream));
    CZorPtr<IZorBlockRealM> matrix;
    // This overload of the loader takes the body a fixed real block serialized and hands back a
    // settable block.
    ASSERT_FALSE(CZorBlockRealM::Load(*stream, matrix));
    ASSERT_EQ(matrix->GetCount(), 2u);
    EXPECT_EQ(matrix->Get(1), -4.0);
    matrix->Set(0, 1.0);
    EXPECT_EQ(matrix->Get(0), 1.0);
}

// An input that cannot tell how much it holds and answers every count with one
// value, so a loader gets past the count check to the allocation.
class CEndlessStream final : public CZorBaseImpl<CZorObject, IZorDataStreamI> {
public:
    static constexpr uint64_t kSite = ZOR_SITE("BlockTest.cpp:EndlessStream");

    explicit CEndlessStream(uint64_t count) : count_(count) {}
    uint64_t GetClassId() override { return 0x5049; }
    CZorPtr<IZorRc> ReadUInteger(uint64_t& value) override
    {
        // Every unsigned read succeeds with the same count, so a loader reads it as its element
        // count.
        value = count_;
        return nullptr;
    }
    CZorPtr<IZorRc> ReadInteger(int64_t&) override { return Refuse(); }
    CZorPtr<IZorRc> ReadBool(bool&) override { return Refuse(); }
    CZorPtr<IZorRc> ReadReal(double&) override { return Refuse(); }
    CZorPtr<IZorRc> ReadString(CZorPtr<IZorString>&) override { return Refuse(); }
    CZorPtr<IZorRc> ReadBytes(uint64_t, void*) override { return Refuse(); }
    CZorPtr<IZorRc> ReadObject(IZorIntegerMap*, CZorPtr<IZorBase>&) override { return Refuse(); }
    void SetVersion(uint64_t) override {}
    uint64_t GetVersion() override { return 0; }
    // Reporting the largest possible remaining size lets the loader's size check pass for any
    // count.
    uint64_t GetRemaining() override { return UINT64_MAX; }

private:
    // Every other read fails with bad data at this stream's own site.
    static CZorPtr<IZorRc> Refuse() { return ZorRcNew(kSite, ZorErrBadData); }
    uint64_t count_;
};

TEST_F(BlockStreamTest, ResizableLoaderReportsStorageItDidNotGet)
{
    // At 8 bytes per element, this count needs just under 2^64 bytes, so the byte count itself
    // does not overflow and the allocation is actually attempted.
    const uint64_t count = (uint64_t{1} << 61) - 1;  // no object can be that large
    const auto stream = ZorNew<CEndlessStream>(count);
    CZorPtr<IZorBase> out;
    ZorTraceCapture capture;
    const auto rc = CZorBlockIntegerV::Load(*stream, nullptr, out);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), 0xff00061du);
    // The error carries the requested count as its extended code, and no object is handed out.
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetExtCode(), count);
    EXPECT_TRUE(out.IsNull());
    EXPECT_GE(capture.Count(), 1u);
}

} // namespace
