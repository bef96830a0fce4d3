/*
 * Tests the three array classes side by side: plain, settable (answering IZorArrayM) and growable
 * (answering IZorArrayV). Helpers build an array of a chosen kind from integers, with 0 for an
 * empty slot, and read it back the same way. The tests cover which interfaces each class answers,
 * index checks that trace and leave the array unchanged, reference counts of stored and released
 * elements, the XZorArray builder functions, ordering and hashing. A fixture with an in-memory
 * data stream round-trips each class and checks the failure site of each read or write step.
 */
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Integers.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Picks what MakeOf builds: Plain through XZorArray::NewSized, Settable through
// XZorArrayM::NewSized, and Growable as a CZorArrayV filled by Append.
enum class Kind { Plain, Settable, Growable };

// Boxes value in a new CZorInteger and gives it back through its IZorInteger view as the IZorBase
// that arrays store.
CZorPtr<IZorBase> Int(int64_t value)
{
    return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
}

using V = std::vector<int64_t>;
using Elements = std::vector<CZorPtr<IZorBase>>;

// Builds an array of the given kind that holds elements in order, nulls included. The fixed kinds
// are sized first and then filled slot by slot with Set, so the count is settled before any
// element is stored. Freeze then hands the builder's array to out and leaves the builder null.
CZorPtr<IZorArray> MakeOf(Kind kind, const Elements& elements)
{
    if (kind == Kind::Growable) {
        const auto array = ZorNew<CZorArrayV>();
        for (const auto& e : elements)
            array->Append(e.Get());
        return CZorPtr<IZorArray>(static_cast<IZorArray*>(array.Get()));
    }
    // Both fixed kinds share this builder type; only the sizing call below decides whether the
    // frozen array answers IZorArrayM.
    XZorArray::Builder b;
    if (kind == Kind::Plain)
        XZorArray::NewSized(b, elements.size());
    else
        XZorArrayM::NewSized(b, elements.size());
    for (uint64_t i = 0; i < elements.size(); ++i)
        b->Set(i, elements[i].Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

// Value 0 stands for a null element.
CZorPtr<IZorArray> Make(Kind kind, const V& values)
{
    // Example: {1, 0, 3} becomes a boxed 1, a null and a boxed 3. Because 0 means null, no test
    // can store the integer 0.
    Elements elements;
    for (const int64_t v : values)
        elements.push_back(v ? Int(v) : nullptr);
    return MakeOf(kind, elements);
}

// An array seen as IZorBase, which is what an element must be, so arrays can be nested inside
// arrays.
CZorPtr<IZorBase> ArrayAsBase(const CZorPtr<IZorArray>& array)
{
    return CZorPtr<IZorBase>(array.Get());
}

// The inverse of Make. Each slot is read as an integer, and an empty slot gives 0. Example: a
// growable array built from {2, 0} reads back as {2, 0}.
std::vector<int64_t> Values(IZorArray* array)
{
    std::vector<int64_t> values;
    for (uint64_t i = 0; i < array->GetCount(); ++i) {
        const auto box = ZorArrayGetAs<IZorInteger>(array, i);
        values.push_back(box ? box->GetValue() : 0);
    }
    return values;
}

class ArrayTest : public ZorLeakCheckTest {};

TEST_F(ArrayTest, EachClassAnswersItsOwnInterfaces)
{
    struct Case {
        Kind kind;
        bool settable;
        bool growable;
    };
    // Each kind answers IZorDataStreamable. Only settable and growable arrays answer IZorArrayM,
    // and only growable arrays answer IZorArrayV.
    for (const Case c : {Case{Kind::Plain, false, false}, Case{Kind::Settable, true, false}, Case{Kind::Growable, true, true}}) {
        const auto array = Make(c.kind, {1});
        EXPECT_NE(array->QueryInterface(IZorDataStreamable::kIid), nullptr);
        EXPECT_EQ(array->QueryInterface(IZorArrayM::kIid) != nullptr, c.settable);
        EXPECT_EQ(array->QueryInterface(IZorArrayV::kIid) != nullptr, c.growable);
    }
}

TEST_F(ArrayTest, GetPastTheEndYieldsNullWithOneTrace)
{
    for (const Kind kind : {Kind::Plain, Kind::Settable, Kind::Growable}) {
        const auto array = Make(kind, {1, 2});
        ZorTraceCapture capture;
        // out starts non-null, so the test can show that a read past the end clears it rather than
        // leaving the old element in place.
        CZorPtr<IZorBase> out = Int(9);
        array->Get(out, 2);
        EXPECT_TRUE(out.IsNull());
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_EQ(Values(array.Get()), (V{1, 2}));
    }
}

TEST_F(ArrayTest, MoveShiftsTheElementsBetween)
{
    struct Case {
        uint64_t from;
        uint64_t to;
        V expected;
        size_t traces;
    };
    // Move lifts the element at from and puts it at to, shifting the elements between. From 0 to 2
    // on {1,2,3} lifts 1 and gives {2,3,1}; from 2 to 0 gives {3,1,2}. An index equal to the count
    // is traced once and changes nothing.
    const Case cases[] = {
        {0, 2, {2, 3, 1}, 0},
        {2, 0, {3, 1, 2}, 0},
        {1, 1, {1, 2, 3}, 0},
        {0, 3, {1, 2, 3}, 1},
        {3, 0, {1, 2, 3}, 1},
    };
    for (const Kind kind : {Kind::Settable, Kind::Growable}) {
        for (const Case& c : cases) {
            // Query gives the IZorArrayM view, which is where Move and Swap are declared.
            const auto array = CZorPtr<IZorArrayM>::Query(Make(kind, {1, 2, 3}));
            ZorTraceCapture capture;
            array->Move(c.from, c.to);
            EXPECT_EQ(Values(array.Get()), c.expected) << c.from << " to " << c.to;
            EXPECT_EQ(capture.Count(), c.traces);
        }
    }
}

TEST_F(ArrayTest, SwapChecksEachIndex)
{
    for (const Kind kind : {Kind::Settable, Kind::Growable}) {
        const auto array = CZorPtr<IZorArrayM>::Query(Make(kind, {1, 2, 3}));
        ZorTraceCapture capture;
        // Each bad index is traced on its own: Swap(0, 3) adds one trace and Swap(4, 5) adds two,
        // for 3 in all. A valid swap adds none.
        array->Swap(0, 3);
        EXPECT_EQ(capture.Count(), 1u);
        array->Swap(4, 5);
        EXPECT_EQ(capture.Count(), 3u);
        EXPECT_EQ(Values(array.Get()), (V{1, 2, 3}));
        array->Swap(0, 2);
        EXPECT_EQ(Values(array.Get()), (V{3, 2, 1}));
        EXPECT_EQ(capture.Count(), 3u);
    }
}

TEST_F(ArrayTest, FixedArraySetReplacesAndIgnoresPastTheEnd)
{
    // On a fixed-size settable array, Set keeps a reference to what it stores and gives back the
    // reference of the element it replaces.
    const auto array = CZorPtr<IZorArrayM>::Query(Make(Kind::Settable, {1, 2}));
    const auto kept = ZorNew<CZorInteger>(7);
    array->Set(0, static_cast<IZorInteger*>(kept.Get()));
    // kept's count is 1 for ZorNew's pointer, plus 1 for the array's slot.
    EXPECT_EQ(kept->CountWord(), 2);
    array->Set(0, nullptr);  // the old element's reference is given back
    EXPECT_EQ(kept->CountWord(), 1);

    ZorTraceCapture capture;
    // Set at the count does not grow a fixed array: it is traced and ignored, and slot 0 keeps the
    // null stored above.
    array->Set(2, Int(5).Get());
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(Values(array.Get()), (V{0, 2}));
}

TEST_F(ArrayTest, GrowableSetAndInsertPastTheEndAppend)
{
    struct Case {
        bool insert;
        uint64_t index;
        V before;
        V after;
        size_t traces;
    };
    // On a growable array, Set and Insert past the end append. An index equal to the count appends
    // silently (Set at 3 of 3), while a larger one also traces once (Set at 7, Insert at 9).
    // Within range Set replaces and Insert shifts the later elements up.
    const Case cases[] = {
        {false, 3, {1, 2, 3}, {1, 2, 3, 9}, 0},
        {false, 7, {1, 2, 3}, {1, 2, 3, 9}, 1},
        {false, 1, {1, 2, 3}, {1, 9, 3}, 0},
        {true, 9, {1, 2}, {1, 2, 9}, 1},
        {true, 0, {1, 2}, {9, 1, 2}, 0},
        {true, 1, {1, 2}, {1, 9, 2}, 0},
    };
    for (const Case& c : cases) {
        const auto array = ZorNew<CZorArrayV>();
        for (const int64_t v : c.before)
            array->Append(Int(v).Get());
        ZorTraceCapture capture;
        if (c.insert)
            array->Insert(c.index, Int(9).Get());
        else
            array->Set(c.index, Int(9).Get());
        EXPECT_EQ(Values(array.Get()), c.after) << (c.insert ? "Insert " : "Set ") << c.index;
        EXPECT_EQ(capture.Count(), c.traces);
    }
}

TEST_F(ArrayTest, GrowableRemoveAndClearReleaseElements)
{
    const auto a = ZorNew<CZorInteger>(1);
    const auto b = ZorNew<CZorInteger>(2);
    // The constructor's count creates that many null slots, which Values reads as zeros.
    const auto array = ZorNew<CZorArrayV>(2);  // two null elements
    EXPECT_EQ(Values(array.Get()), (V{0, 0}));
    array->Set(0, static_cast<IZorInteger*>(a.Get()));
    array->Set(1, static_cast<IZorInteger*>(b.Get()));

    // RemoveAt gives back the removed element's reference, so a's count drops to 1, and closes the
    // gap, leaving {2}.
    array->RemoveAt(0);
    EXPECT_EQ(a->CountWord(), 1);
    EXPECT_EQ(Values(array.Get()), (V{2}));

    ZorTraceCapture capture;
    // Removing at the count is traced and leaves the count at 1.
    array->RemoveAt(1);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(array->GetCount(), 1u);

    // Clear gives back every remaining element's reference, here b's, and empties the array.
    array->Clear();
    EXPECT_EQ(b->CountWord(), 1);
    EXPECT_EQ(array->GetCount(), 0u);
}

TEST_F(ArrayTest, GrowableAppendAll)
{
    const auto array = ZorNew<CZorArrayV>();
    array->Append(Int(1).Get());
    // A null source appends nothing and is not traced as an error.
    array->AppendAll(nullptr);
    array->AppendAll(Make(Kind::Plain, {2, 0, 3}).Get());
    array->AppendAll(array.Get());  // its own elements, read before they move
    EXPECT_EQ(Values(array.Get()), (V{1, 2, 0, 3, 1, 2, 0, 3}));

    // A long run crosses several capacity steps.
    const auto many = ZorNew<CZorArrayV>();
    // 600 more elements on top of the 8 give 608, and the last one, at index 607, holds 600.
    for (int64_t i = 1; i <= 600; ++i)
        many->Append(Int(i).Get());
    array->AppendAll(many.Get());
    ASSERT_EQ(array->GetCount(), 608u);
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(array.Get(), 607)->GetValue(), 600);
}

TEST_F(ArrayTest, BuilderGrowsCopiesAndRemoves)
{
    // The builder functions behave like the growable array: Append takes null as an element,
    // AppendAll with null adds nothing, and AppendAll of the builder itself doubles it.
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, Int(1).Get());
    XZorArray::Append(b, nullptr);
    XZorArray::AppendAll(b, Make(Kind::Growable, {3, 4}).Get());
    XZorArray::AppendAll(b, nullptr);
    EXPECT_EQ(Values(b.Get()), (V{1, 0, 3, 4}));
    XZorArray::AppendAll(b, b.Get());
    EXPECT_EQ(Values(b.Get()), (V{1, 0, 3, 4, 1, 0, 3, 4}));

    XZorArray::Builder copy;
    // Copy fills copy with its own array, so the removals from b below leave copy unchanged.
    XZorArray::Copy(copy, b.Get());
    // Removed from the back first, so the lower indices still point where they did:
    // {1,0,3,4,1,0,3,4} loses index 7, then 1, then 0, giving {3,4,1,0,3}.
    XZorArray::RemoveAt(b, 7);
    XZorArray::RemoveAt(b, 1);
    XZorArray::RemoveAt(b, 0);
    EXPECT_EQ(Values(b.Get()), (V{3, 4, 1, 0, 3}));
    EXPECT_EQ(Values(copy.Get()), (V{1, 0, 3, 4, 1, 0, 3, 4}));

    // Copying from null leaves an empty array, not a null builder.
    XZorArray::Copy(copy, nullptr);
    EXPECT_EQ(copy->GetCount(), 0u);
}

TEST_F(ArrayTest, OfHoldsTheElementsInOrderWithNulls)
{
    const auto a = ZorNew<CZorInteger>(1);
    {
        // Of keeps a reference to each non-null element while the array lives. a's count is 2
        // inside this block and back to 1 once the array leaves scope.
        const CZorPtr<IZorArray> array = XZorArray::Of({static_cast<IZorInteger*>(a.Get()), nullptr, Int(3).Get()});
        EXPECT_EQ(Values(array.Get()), (V{1, 0, 3}));
        EXPECT_EQ(a->CountWord(), 2);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(array)->GetClassId(), CZorArray::kClassId);
    }
    EXPECT_EQ(a->CountWord(), 1);
    // An empty list gives an empty array, not null.
    EXPECT_EQ(XZorArray::Of({})->GetCount(), 0u);
}

TEST_F(ArrayTest, BuilderRemoveAtReleasesTheElement)
{
    const auto a = ZorNew<CZorInteger>(1);
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, static_cast<IZorInteger*>(a.Get()));
    XZorArray::Append(b, Int(2).Get());
    EXPECT_EQ(a->CountWord(), 2);
    XZorArray::RemoveAt(b, 0);
    EXPECT_EQ(a->CountWord(), 1);
    EXPECT_EQ(Values(b.Get()), (V{2}));

    ZorTraceCapture capture;
    XZorArray::RemoveAt(b, 1);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(b->GetCount(), 1u);
}

TEST_F(ArrayTest, FreezeEmptiesTheBuilder)
{
    // FreezeM hands out only an array that answers IZorArrayM. In either case the builder ends up
    // null.
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    CZorPtr<IZorArrayM> settable;
    XZorArray::FreezeM(b, settable);  // a plain array is released, not handed out
    EXPECT_TRUE(b.IsNull());
    EXPECT_TRUE(settable.IsNull());

    XZorArrayM::New(b);
    XZorArray::Append(b, Int(5).Get());
    XZorArray::FreezeM(b, settable);
    EXPECT_TRUE(b.IsNull());
    ASSERT_FALSE(settable.IsNull());
    EXPECT_EQ(Values(settable.Get()), (V{5}));
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(settable)->GetClassId(), CZorArrayM::kClassId);
}

TEST_F(ArrayTest, OrderByClassThenElementsThenLength)
{
    struct Case {
        Kind kindA;
        V a;
        Kind kindB;
        V b;
        int64_t expected;
    };
    // Compare orders by class id first, then element by element, then by length, with a null
    // element before any value. Example: {1,3} against {1,2,9} is decided at the second element, 3
    // > 2, even though it is shorter. Each case is also checked with the arguments swapped, so the
    // sign must flip.
    const Case cases[] = {
        {Kind::Settable, {1}, Kind::Settable, {1, 2}, -1},
        {Kind::Settable, {1, 3}, Kind::Settable, {1, 2, 9}, 1},
        {Kind::Growable, {1, 2}, Kind::Growable, {1, 2}, 0},
        {Kind::Plain, {0}, Kind::Plain, {1}, -1},  // null first
        {Kind::Plain, {}, Kind::Plain, {}, 0},
        {Kind::Plain, {1}, Kind::Settable, {1}, 1},   // class ids decide
        {Kind::Settable, {9}, Kind::Growable, {1}, -1},
    };
    for (const Case& c : cases) {
        const auto x = Make(c.kindA, c.a);
        const auto y = Make(c.kindB, c.b);
        EXPECT_EQ(ZorComparable::Compare(x.Get(), y.Get()), c.expected);
        EXPECT_EQ(ZorComparable::Compare(y.Get(), x.Get()), -c.expected);
    }
}

TEST_F(ArrayTest, HashFoldsElementsWithCyclingMultipliers)
{
    constexpr uint64_t kNull = ZorComparable::kNullHash;
    EXPECT_EQ(ZorComparable::Hash(Make(Kind::Settable, {}).Get()), 0x3a91929cu);
    EXPECT_EQ(ZorComparable::Hash(Make(Kind::Settable, {0}).Get()), 0xabbc6c872016d6e2u);
    // The hash starts from the class id plus the count and folds each element's hash in,
    // multiplying by 19, 17, 13 and 7 and then starting over at 19. Here that is spelled out for
    // five null elements.
    const uint64_t fiveNulls = (((((CZorArrayM::kClassId + 5) * 19 + kNull) * 17 + kNull) * 13 + kNull) * 7 + kNull) * 19 + kNull;
    EXPECT_EQ(ZorComparable::Hash(Make(Kind::Settable, {0, 0, 0, 0, 0}).Get()), fiveNulls);
    // A growable {5}: (class id + 1) * 19 plus the integer's hash, which here is its class id plus
    // its value.
    EXPECT_EQ(ZorComparable::Hash(Make(Kind::Growable, {5}).Get()),
              (CZorArrayV::kClassId + 1) * 19 + CZorInteger::kClassId + 5);
    // With no elements nothing is folded in, and the count adds 0, so the plain array hashes to
    // its class id.
    EXPECT_EQ(ZorComparable::Hash(Make(Kind::Plain, {}).Get()), CZorArray::kClassId);
}

// Arrays through the in-memory stream, with the loaders of the classes involved.
class ArrayStreamTest : public ArrayTest {
protected:
    // Loaders for the integer class and each array class, so that reads can rebuild the array and
    // the nested elements the tests write.
    ArrayStreamTest()
    {
        stream_->AddLoaderOf<CZorInteger>();
        stream_->AddLoaderOf<CZorArray>();
        stream_->AddLoaderOf<CZorArrayM>();
        stream_->AddLoaderOf<CZorArrayV>();
    }

    CZorPtr<IZorRc> Read(CZorPtr<IZorBase>& out) { return stream_->ReadObject(nullptr, out); }

    const CZorPtr<CZorFakeDataStream> stream_ = ZorNew<CZorFakeDataStream>();
};

// For each array class, the failure sites expected when loading fails at the count or at an
// element, and when serializing fails at the count or at an element. The plain and settable
// classes share their serialize sites; the growable class has its own.
struct ClassSites {
    Kind kind;
    uint64_t classId;
    uint64_t loaderCount;
    uint64_t loaderElement;
    uint64_t serializeCount;
    uint64_t serializeElement;
};
constexpr ClassSites kSites[] = {
    {Kind::Plain, CZorArray::kClassId, 0x8b120d560b86fe40, 0xc7e71789f8259af4, 0xdf4005aae02d0143, 0xee475c766ecb6ed3},
    {Kind::Settable, CZorArrayM::kClassId, 0x30b63b50ea3eb22b, 0x1cb60fb596b3ab24, 0xdf4005aae02d0143, 0xee475c766ecb6ed3},
    {Kind::Growable, CZorArrayV::kClassId, 0xe5e975948c6ae50e, 0x107b4253dd428438, 0x583781d96d921826, 0xc93ff5d25d25e69e},
};

TEST_F(ArrayStreamTest, RoundTripKeepsClassAndElements)
{
    std::vector<CZorPtr<IZorArray>> written;
    for (const ClassSites& c : kSites) {
        // Each class holds an integer, a null and a nested plain array, and all three are written
        // into one stream and read back in the same order.
        written.push_back(MakeOf(c.kind, {Int(1), nullptr, ArrayAsBase(Make(Kind::Plain, {2, 3}))}));
        ASSERT_FALSE(stream_->WriteObject(written.back().Get()));
    }
    for (size_t i = 0; i < std::size(kSites); ++i) {
        CZorPtr<IZorBase> loaded;
        ASSERT_FALSE(Read(loaded));
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(loaded)->GetClassId(), kSites[i].classId);
        EXPECT_EQ(ZorComparable::Compare(loaded.Get(), written[i].Get()), 0);
        EXPECT_EQ(loaded->QueryInterface(IZorArrayM::kIid) != nullptr, kSites[i].kind != Kind::Plain);
    }
    // A read position equal to the number of stored values shows that the loaders consumed exactly
    // what was written.
    EXPECT_EQ(stream_->ReadPosition(), stream_->Values().size());
}

TEST_F(ArrayStreamTest, StoredGrowableArrayIsCountThenObjects)
{
    using K = CZorFakeDataStream::Kind;
    // The stored form of a growable {0, 6}: class id, count 2, the null class id for the empty
    // slot, then the integer's class id and its value as a signed integer. That makes five values
    // in all, with no other framing.
    ASSERT_FALSE(stream_->WriteObject(Make(Kind::Growable, {0, 6}).Get()));
    const auto& values = stream_->Values();
    const std::vector<std::pair<K, uint64_t>> expected = {
        {K::UInteger, CZorArrayV::kClassId}, {K::UInteger, 2},  {K::UInteger, ZorClassIdNull},
        {K::UInteger, CZorInteger::kClassId}, {K::Integer, 6},
    };
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(values[i].kind, expected[i].first) << i;
        EXPECT_EQ(values[i].bits, expected[i].second) << i;
    }
}

TEST_F(ArrayStreamTest, StreamEndingInsideTheThirdElementFailsAtTheElementSite)
{
    for (const ClassSites& c : kSites) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->AddLoaderOf<CZorInteger>();
        // The body is written by hand: count 3, two whole integers, then a third class id whose
        // body is missing. Each loader is called directly and must fail at its element site and
        // leave out null.
        ASSERT_FALSE(stream->WriteUInteger(3));
        ASSERT_FALSE(stream->WriteObject(Int(1).Get()));
        ASSERT_FALSE(stream->WriteObject(Int(2).Get()));
        ASSERT_FALSE(stream->WriteUInteger(CZorInteger::kClassId));  // its body is missing
        CZorPtr<IZorBase> out;
        CZorPtr<IZorRc> rc;
        if (c.kind == Kind::Plain)
            rc = CZorArray::Load(*stream, nullptr, out);
        else if (c.kind == Kind::Settable)
            rc = CZorArrayM::Load(*stream, nullptr, out);
        else
            rc = CZorArrayV::Load(*stream, nullptr, out);
        EXPECT_TRUE(FailedAt(rc, c.loaderElement, ZorErrBadData)) << c.classId;
        EXPECT_TRUE(out.IsNull());
    }
}

TEST_F(ArrayStreamTest, CountBeyondTheDataFailsBeforeAllocating)
{
    for (const ClassSites& c : kSites) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        ASSERT_FALSE(stream->WriteUInteger(c.classId));
        // A count of 1 << 40 with a single value behind it must fail at the count site. The code's
        // text carries the count in hex, 10000000000.
        ASSERT_FALSE(stream->WriteUInteger(uint64_t{1} << 40));
        ASSERT_FALSE(stream->WriteUInteger(ZorClassIdNull));
        stream->AddLoaderOf<CZorArray>();
        stream->AddLoaderOf<CZorArrayM>();
        stream->AddLoaderOf<CZorArrayV>();
        CZorPtr<IZorBase> out;
        const auto rc = stream->ReadObject(nullptr, out);
        EXPECT_TRUE(FailedAt(rc, c.loaderCount, ZorErrBadData)) << c.classId;
        EXPECT_NE(ZorRcTextUtf8(rc).find("Ext:10000000000;"), std::string::npos) << ZorRcTextUtf8(rc);
        EXPECT_TRUE(out.IsNull());
    }
}

TEST_F(ArrayStreamTest, WriteFailuresNameTheField)
{
    for (const ClassSites& c : kSites) {
        const auto array = CZorPtr<IZorDataStreamable>::Query(Make(c.kind, {1, 2}));
        for (size_t failAt : {0, 1, 3}) {
            const auto stream = ZorNew<CZorFakeDataStream>();
            // FailWritesFrom(n) lets the first n writes succeed. For {1, 2} Serialize writes the
            // count, then each element's class id and value. So failing at 0 hits the count, and
            // failing at 1 and at 3 hits the first and the second element.
            stream->FailWritesFrom(failAt);
            const uint64_t site = failAt == 0 ? c.serializeCount : c.serializeElement;
            EXPECT_TRUE(FailedAt(array->Serialize(*stream), site, ZorErrFileIo)) << c.classId << " at " << failAt;
            EXPECT_EQ(stream->Values().size(), failAt);  // nothing written after the failure
        }
    }
}

} // namespace
