/*
 * Tests the compatible params bag, CZorCompatibleParams, and its builder XZorCompatibleParams.
 * Keys are kept per kind, in bool, integer, unsigned, real, string and object maps that are filled
 * through kind-specific setters, frozen by Build and written to and read from a byte stream. The
 * fixture helpers write either a builder or a built bag into a Writer, read bytes back through a
 * registry holding loaders for the bag, integers and strings, and turn blocks and cursors into
 * vectors for comparison. The tests pin the stored layout byte by byte, the reading of defaults
 * and absent ids, Load merging, the order and hash of bags, and how stream failures and short or
 * over-counted input come back.
 */
#include "core/common/Values/CompatibleParams/CompatibleParams.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsBuilder.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/Bools.h"
#include "core/common/Values/Reals.h"
#include "testing/BinStdTestSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace zor_binstd_test;

// The hash of a bag with no entries, shared by the tests that build or load an empty bag.
constexpr uint64_t kEmptyBagHash = 0x9ebe1a0290d93a46;

::testing::AssertionResult Ok(const CZorPtr<IZorRc>& rc)
{
    // A non-null rc means failure; its text becomes the assertion message.
    if (rc)
        return ::testing::AssertionFailure() << ZorRcTextUtf8(rc);
    return ::testing::AssertionSuccess();
}

class CompatibleParamsTest : public ZorLeakCheckTest {
protected:
    static CZorPtr<IZorIntegerMap> Registry()
    {
        // Holds loaders for exactly the classes these tests store: the bag, integers and strings.
        XZorIntegerMap::Builder b;
        XZorIntegerMap::New(b);
        AddLoader<CZorCompatibleParams>(b);
        AddLoader<CZorInteger>(b);
        AddLoader<CZorString>(b);
        CZorPtr<IZorIntegerMap> registry;
        XZorIntegerMap::Freeze(b, registry);
        return registry;
    }

    static ByteVector Written(XZorCompatibleParams& params)
    {
        Writer writer;
        // The builder writes its stored form, class id included, without first being built into a
        // bag.
        EXPECT_TRUE(Ok(params.Write(writer.Out())));
        return writer.Bytes();
    }

    static ByteVector Written(IZorCompatibleParams* bag)
    {
        Writer writer;
        // A built or loaded bag is written through the stream's WriteObject instead.
        EXPECT_TRUE(Ok(writer.Out().WriteObject(bag)));
        return writer.Bytes();
    }

    static CZorPtr<IZorRc> Read(const ByteVector& bytes, CZorPtr<IZorCompatibleParams>& bag)
    {
        const auto registry = Registry();
        CZorPtr<IZorBase> object;
        CZorPtr<IZorRc> rc = ReaderOver(bytes)->ReadObject(registry.Get(), object);
        // QueryFrom leaves bag empty when nothing bag-like was read, so after a successful read an
        // empty bag means the loader produced something else.
        bag.QueryFrom(object);
        if (!rc) {
            EXPECT_TRUE(bag) << "the loader handed out no bag";
        }
        return rc;
    }

    static CZorPtr<IZorCompatibleParams> RoundTrip(XZorCompatibleParams& params)
    {
        CZorPtr<IZorCompatibleParams> bag;
        EXPECT_TRUE(Ok(Read(Written(params), bag)));
        return bag;
    }

    static CZorPtr<IZorBase> Integer(int64_t value)
    {
        return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
    }

    static std::vector<int64_t> Elements(const CZorPtr<IZorBlockInteger>& block)
    {
        std::vector<int64_t> values;
        for (uint64_t i = 0; i < block->GetCount(); ++i)
            values.push_back(block->Get(i));
        return values;
    }

    static std::vector<int64_t> CursorKeys(IZorIntegerMap* map)
    {
        std::vector<int64_t> keys;
        CZorPtr<IZorIntegerMapCursor> cursor;
        // The cursor starts before the first entry, and each Next moves on until it returns false,
        // so keys come in the map's iteration order.
        map->NewCursor(cursor);
        while (cursor->Next())
            keys.push_back(static_cast<int64_t>(cursor->GetKey()));
        return keys;
    }
};

TEST_F(CompatibleParamsTest, AnEmptyBagIsItsClassIdAndSixZeroCounts)
{
    XZorCompatibleParams params;
    Bytes expected;
    // Layout: the class id, then one entry count per kind, six in all; 7 eight-byte values give
    // the 56 bytes checked below.
    expected.U64(CZorCompatibleParams::kClassId);
    for (int kind = 0; kind < 6; ++kind)
        expected.U64(0);
    const ByteVector bytes = Written(params);
    EXPECT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes, expected.bytes);

    CZorPtr<IZorCompatibleParams> bag;
    ASSERT_TRUE(Ok(Read(bytes, bag)));
    EXPECT_EQ(ZorComparable::Hash(bag.Get()), kEmptyBagHash);
    EXPECT_NE(bag->QueryInterface(IZorDataStreamable::kIid), nullptr);
    CZorCompatibleParams* loaded = CZorCompatibleParams::FromObject(bag.Get());
    ASSERT_NE(loaded, nullptr);
    // With every count zero, the loaded bag holds no map for any kind.
    for (size_t kind = 0; kind < CZorCompatibleParams::kMapCount; ++kind)
        EXPECT_EQ(loaded->GetMap(static_cast<CZorCompatibleParams::Map>(kind)), nullptr) << kind;
}

// Defaults are kept as present keys and written with their default value,
// so a reader can tell "written as default" from "never written".
TEST_F(CompatibleParamsTest, DefaultsAreWrittenAndReadBackAsPresentKeys)
{
    XZorCompatibleParams params;
    // Every value set here is its kind's default; the integer is set to 5 and then to 0, and the
    // later set wins.
    params.SetBool(1, false);
    params.SetInteger(2, 5);
    params.SetInteger(2, 0);
    params.SetUnsigned(3, 0);
    params.SetReal(4, -0.0);
    params.SetString(5, nullptr);
    params.Objects()->Set(6, nullptr);

    // Each kind writes a count of 1, the key and the value: the false bool as the single byte
    // shown, -0.0 as plain zero, a null string as length 0 and a null object as a null reference.
    const ByteVector expected = Bytes{}
                                    .U64(CZorCompatibleParams::kClassId)
                                    .U64(1).U64(1).Byte(0x5A)
                                    .U64(1).U64(2).U64(0)
                                    .U64(1).U64(3).U64(0)
                                    .U64(1).U64(4).U64(0)  // 0.0, not the bits of -0.0
                                    .U64(1).U64(5).U64(0)  // length 0
                                    .U64(1).U64(6).Null()
                                    .bytes;
    const ByteVector bytes = Written(params);
    ASSERT_EQ(bytes, expected);

    CZorPtr<IZorCompatibleParams> bag;
    ASSERT_TRUE(Ok(Read(bytes, bag)));
    // The outputs start at non-default values so each read has to overwrite them.
    bool flag = true;
    int64_t integer = -1;
    uint64_t unsignedInteger = 1;
    double real = 1.0;
    CZorPtr<IZorString> text;
    CZorPtr<IZorBase> object = Integer(1);
    EXPECT_TRUE(bag->GetBool(1, &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(bag->GetInteger(2, &integer));
    EXPECT_EQ(integer, 0);
    EXPECT_TRUE(bag->GetUnsigned(3, &unsignedInteger));
    EXPECT_EQ(unsignedInteger, 0u);
    EXPECT_TRUE(bag->GetReal(4, &real));
    EXPECT_FALSE(std::signbit(real));
    EXPECT_EQ(real, 0.0);
    EXPECT_TRUE(bag->GetString(5, &text));
    // A null given to SetString reads back as an empty string.
    ASSERT_TRUE(text) << "a string property never reads back as null";
    EXPECT_EQ(text->GetLength(), 0u);
    EXPECT_TRUE(bag->GetObject(6, &object));
    EXPECT_FALSE(object);

    // Ids never written: not found, default value, out references emptied.
    flag = true;
    text = XZorString::Of(u"left over");
    // A missing id returns false and still sets the output: the bool to false and the string
    // reference to empty.
    EXPECT_FALSE(bag->GetBool(99, &flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(bag->GetString(99, &text));
    EXPECT_FALSE(text);
    // Key 1 exists only among the bools, so the integer lookup fails; a null output pointer is
    // accepted and only presence is tested.
    EXPECT_FALSE(bag->GetInteger(1, nullptr)) << "each kind has its own keys";
}

TEST_F(CompatibleParamsTest, ValuesOfEveryKindRoundTrip)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    XZorCompatibleParams params;
    params.SetBool(10, true);
    params.SetInteger(11, -7);
    params.SetUnsigned(12, 0xfedcba9876543210);
    params.SetReal(13, -2.5);
    // NaN is stored as given, unlike -0.0, which becomes zero.
    params.SetReal(14, nan);
    params.SetString(15, XZorString::Of(u"Fläche").Get());
    params.Objects()->Set(16, Integer(42).Get());
    // A non-string passed to SetString is kept as the empty string.
    params.SetString(17, Integer(3).Get());  // not a string: stored as ""

    const ByteVector bytes = Written(params);
    CZorPtr<IZorCompatibleParams> bag;
    ASSERT_TRUE(Ok(Read(bytes, bag)));

    bool flag = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double real = 0.0;
    double notANumber = 0.0;
    CZorPtr<IZorString> text;
    CZorPtr<IZorString> empty;
    CZorPtr<IZorBase> object;
    EXPECT_TRUE(bag->GetBool(10, &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(bag->GetInteger(11, &integer));
    EXPECT_EQ(integer, -7);
    EXPECT_TRUE(bag->GetUnsigned(12, &unsignedInteger));
    EXPECT_EQ(unsignedInteger, 0xfedcba9876543210u);
    EXPECT_TRUE(bag->GetReal(13, &real));
    EXPECT_EQ(real, -2.5);
    EXPECT_TRUE(bag->GetReal(14, &notANumber));
    EXPECT_TRUE(std::isnan(notANumber)) << "NaN is not a default";
    EXPECT_TRUE(bag->GetString(15, &text));
    EXPECT_EQ(Text(text), u"Fläche");
    EXPECT_TRUE(bag->GetString(17, &empty));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetLength(), 0u);
    EXPECT_TRUE(bag->GetObject(16, &object));
    const auto box = CZorPtr<IZorInteger>::Query(object);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetValue(), 42);

    // Reading and writing again loses nothing: the loaded bag writes byte for byte what the
    // builder wrote.
    EXPECT_EQ(Written(bag.Get()), bytes) << "a loaded bag writes the same bytes again";
}

// A record that rewrites a few properties of a bag it read must keep the
// ones it does not know; entries of the bag replace the builder's.
TEST_F(CompatibleParamsTest, LoadCarriesUnknownIdsIntoTheNextBag)
{
    XZorCompatibleParams newer;
    newer.SetInteger(1, 10);
    // Ids in this high range stand for properties a later writer added, carried here in several
    // kinds.
    newer.SetReal(0x7777000000000001, 1.25);  // an id this reader does not know
    newer.SetString(0x7777000000000002, XZorString::Of(u"kept").Get());
    newer.Objects()->Set(0x7777000000000003, Integer(5).Get());
    const CZorPtr<IZorCompatibleParams> stored = RoundTrip(newer);
    ASSERT_TRUE(stored);

    XZorCompatibleParams rewrite;
    // Load comes after this set, and the bag's value 10 replaces 99.
    rewrite.SetInteger(1, 99);  // replaced by the loaded entry
    rewrite.Load(stored.Get());
    rewrite.SetBool(2, true);
    CZorPtr<IZorCompatibleParams> result;
    rewrite.Build(result);

    int64_t integer = 0;
    EXPECT_TRUE(result->GetInteger(1, &integer));
    EXPECT_EQ(integer, 10);
    // A null output pointer only tests that the key is present.
    EXPECT_TRUE(result->GetBool(2, nullptr));
    double real = 0.0;
    EXPECT_TRUE(result->GetReal(0x7777000000000001, &real));
    EXPECT_EQ(real, 1.25);
    CZorPtr<IZorString> text;
    EXPECT_TRUE(result->GetString(0x7777000000000002, &text));
    EXPECT_EQ(Text(text), u"kept");
    EXPECT_TRUE(result->GetObject(0x7777000000000003, nullptr));

    // A null bag adds nothing; an object that is no bag is traced and adds nothing.
    ZorTraceCapture capture;
    XZorCompatibleParams other;
    other.Load(nullptr);
    // An integer is not a bag, so this Load adds nothing and adds the one trace counted below.
    other.Load(Integer(1).Get());
    EXPECT_EQ(capture.Count(), 1u);
    CZorPtr<IZorCompatibleParams> empty;
    other.Build(empty);
    // Having the empty-bag hash shows neither Load added an entry.
    EXPECT_EQ(ZorComparable::Hash(empty.Get()), kEmptyBagHash);
}

TEST_F(CompatibleParamsTest, BuildFreezesOnlyKindsWithEntriesAndSpendsTheBuilder)
{
    XZorCompatibleParams params;
    params.SetUnsigned(4, 4);
    CZorPtr<IZorCompatibleParams> bag;
    // Build moves only the maps that have entries into the bag; kinds left empty keep their
    // builder map.
    params.Build(bag);
    CZorCompatibleParams* built = CZorCompatibleParams::FromObject(bag.Get());
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->GetMap(CZorCompatibleParams::kUnsigned), nullptr);
    EXPECT_EQ(built->GetMap(CZorCompatibleParams::kBools), nullptr);
    EXPECT_FALSE(params.Builder(CZorCompatibleParams::kUnsigned)) << "the frozen map left the builder";
    EXPECT_TRUE(params.Builder(CZorCompatibleParams::kBools)) << "an empty map stays with the builder";

    // The bag must not change through its spent builder.
    ZorTraceCapture capture;
    // A set on a kind whose map was frozen into the bag adds a trace and leaves the bag unchanged.
    params.SetUnsigned(5, 5);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(bag->GetUnsigned(5, nullptr));
}

TEST_F(CompatibleParamsTest, AKeyStoredTwiceKeepsTheLaterValue)
{
    // Zero bools, then three integer entries in which key 5 appears twice (5→1, 6→2, 5→9), then
    // zero counts for the remaining four kinds.
    const ByteVector bytes = Bytes{}
                                 .U64(CZorCompatibleParams::kClassId)
                                 .U64(0)
                                 .U64(3).U64(5).U64(1).U64(6).U64(2).U64(5).U64(9)
                                 .U64(0).U64(0).U64(0).U64(0)
                                 .bytes;
    CZorPtr<IZorCompatibleParams> bag;
    ASSERT_TRUE(Ok(Read(bytes, bag)));
    int64_t value = 0;
    EXPECT_TRUE(bag->GetInteger(5, &value));
    // The later value 9 wins, and key 5 is listed once, so only two integer keys remain.
    EXPECT_EQ(value, 9);
    CZorPtr<IZorBlockInteger> integers;
    bag->GetKeys(nullptr, &integers, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Elements(integers), (std::vector<int64_t>{5, 6}));
}

TEST_F(CompatibleParamsTest, GetKeysListsEachKindInIterationOrder)
{
    XZorCompatibleParams params;
    for (const uint64_t key : {30u, 10u, 20u})
        params.SetBool(key, key != 10);
    // Enough keys to spread over buckets, so iteration order is not key order.
    for (uint64_t key = 0; key < 40; ++key)
        params.SetInteger(key * 41, static_cast<int64_t>(key));
    // The largest unsigned key reads back as -1 because GetKeys returns keys in a signed integer
    // block.
    params.SetUnsigned(0xffffffffffffffff, 1);
    params.SetString(8, nullptr);
    params.Objects()->Set(9, nullptr);
    CZorPtr<IZorCompatibleParams> bag;
    params.Build(bag);
    CZorCompatibleParams* built = CZorCompatibleParams::FromObject(bag.Get());

    CZorPtr<IZorBlockInteger> bools, integers, unsignedIntegers, reals, objects;
    // A null pointer skips the string kind; every other kind is asked for.
    bag->GetKeys(&bools, &integers, &unsignedIntegers, &reals, nullptr, &objects);
    EXPECT_EQ(Elements(bools), (std::vector<int64_t>{10, 20, 30}));
    const std::vector<int64_t> integerOrder = CursorKeys(built->GetMap(CZorCompatibleParams::kIntegers));
    // The integer keys come in the frozen map's cursor order, which the next check confirms is not
    // sorted.
    EXPECT_EQ(Elements(integers), integerOrder);
    EXPECT_FALSE(std::is_sorted(integerOrder.begin(), integerOrder.end())) << "keys should span buckets";
    EXPECT_EQ(Elements(unsignedIntegers), (std::vector<int64_t>{-1}));
    ASSERT_TRUE(reals) << "an absent kind gives an empty block, not null";
    EXPECT_EQ(reals->GetCount(), 0u);
    EXPECT_EQ(Elements(objects), (std::vector<int64_t>{9}));
}

// Only the builder's kind-specific setters keep values in their kind; a value
// of another kind (put in through a raw map) reads as found with the default.
TEST_F(CompatibleParamsTest, AValueOfTheWrongKindReadsAsFoundWithTheDefault)
{
    using Map = CZorCompatibleParams::Map;
    XZorCompatibleParams params;
    // Builder gives the raw map of each kind, whose Set takes any object: the string kind gets an
    // integer and every other kind gets a string.
    const Map kinds[] = {CZorCompatibleParams::kBools, CZorCompatibleParams::kIntegers,
                         CZorCompatibleParams::kUnsigned, CZorCompatibleParams::kReals,
                         CZorCompatibleParams::kStrings};
    const CZorPtr<IZorString> text = XZorString::Of(u"x");
    for (const Map kind : kinds)
        params.Builder(kind)->Set(7, kind == CZorCompatibleParams::kStrings ? Integer(7).Get() : text.Get());
    CZorPtr<IZorCompatibleParams> bag;
    params.Build(bag);

    bool flag = true;
    int64_t integer = 1;
    uint64_t unsignedInteger = 1;
    double real = 1.0;
    CZorPtr<IZorString> string = XZorString::Of(u"y");
    EXPECT_TRUE(bag->GetBool(7, &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(bag->GetInteger(7, &integer));
    EXPECT_EQ(integer, 0);
    EXPECT_TRUE(bag->GetUnsigned(7, &unsignedInteger));
    EXPECT_EQ(unsignedInteger, 0u);
    EXPECT_TRUE(bag->GetReal(7, &real));
    EXPECT_EQ(real, 0.0);
    EXPECT_TRUE(bag->GetString(7, &string));
    // Found, but the string output is null, not the empty string that SetString stores for a
    // non-string.
    EXPECT_FALSE(string);
}

TEST_F(CompatibleParamsTest, EqualEntriesCompareEqualWhateverTheOrderOfSetting)
{
    // The same four entries as first, set in reverse order, so any effect of setting order would
    // show in the compare and hash.
    XZorCompatibleParams first;
    first.SetInteger(1, 5);
    first.SetString(2, XZorString::Of(u"a").Get());
    first.SetReal(3, 0.5);
    first.SetBool(4, true);
    XZorCompatibleParams second;
    second.SetBool(4, true);
    second.SetReal(3, 0.5);
    second.SetString(2, XZorString::Of(u"a").Get());
    second.SetInteger(1, 5);
    CZorPtr<IZorCompatibleParams> a, b;
    first.Build(a);
    second.Build(b);
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));

    XZorCompatibleParams emptyParams;
    XZorCompatibleParams boolOnly;
    boolOnly.SetBool(1, false);
    XZorCompatibleParams integerOnly;
    integerOnly.SetInteger(1, 0);
    CZorPtr<IZorCompatibleParams> empty, withBool, withInteger;
    emptyParams.Build(empty);
    boolOnly.Build(withBool);
    integerOnly.Build(withInteger);
    // Both bags are otherwise empty, so a false bool alone puts withBool after empty.
    EXPECT_EQ(ZorComparable::Compare(withBool.Get(), empty.Get()), 1) << "an absent kind sorts first";
    EXPECT_EQ(ZorComparable::Compare(empty.Get(), withBool.Get()), -1);
    // The bools decide before the integers are looked at.
    EXPECT_EQ(ZorComparable::Compare(withBool.Get(), withInteger.Get()), 1);
    EXPECT_NE(ZorComparable::Compare(a.Get(), withBool.Get()), 0);
    // Any bag sorts after null.
    EXPECT_EQ(ZorComparable::Compare(a.Get(), nullptr), 1);
    // Bags of different classes are ordered by their class ids compared as unsigned, not by
    // contents.
    EXPECT_EQ(ZorComparable::Compare(a.Get(), Integer(1).Get()),
              ZorComparable::CompareUnsigned(CZorCompatibleParams::kClassId, CZorInteger::kClassId));
}

// The bag hands stream failures back as they are: the record around it adds
// the link that names the field.
TEST_F(CompatibleParamsTest, StreamFailuresComeBackUnchanged)
{
    XZorCompatibleParams params;
    params.SetBool(1, true);
    params.SetString(2, XZorString::Of(u"ab").Get());
    params.Objects()->Set(3, Integer(4).Get());
    CZorPtr<IZorCompatibleParams> bag;
    params.Build(bag);

    // A fake stream written without failure records each value written, and their count gives the
    // failure points to try.
    const auto full = ZorNew<CZorFakeDataStream>();
    ASSERT_TRUE(Ok(full->WriteObject(bag.Get())));
    const size_t writes = full->Values().size();
    // Fails each write position in turn; the error must come back with the fake stream's site and
    // the file I/O code, with nothing added by the bag.
    for (size_t failAt = 0; failAt < writes; ++failAt) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        stream->FailWritesFrom(failAt);
        EXPECT_TRUE(FailedWith(stream->WriteObject(bag.Get()), CZorFakeDataStream::kInjectedFailureSite,
                               ZorErrFileIo, 0))
            << failAt;
    }

    // With a null registry, ReadObject looks up the loaders added to the stream itself.
    full->AddLoaderOf<CZorCompatibleParams>();
    full->AddLoaderOf<CZorInteger>();
    CZorPtr<IZorBase> loaded;
    ASSERT_TRUE(Ok(full->ReadObject(nullptr, loaded)));
    EXPECT_EQ(ZorComparable::Compare(loaded.Get(), bag.Get()), 0);
    // The first read is the class id, which the stream reads itself.
    for (size_t failAt = 1; failAt < writes; ++failAt) {
        const auto stream = ZorNew<CZorFakeDataStream>();
        ASSERT_TRUE(Ok(stream->WriteObject(bag.Get())));
        stream->AddLoaderOf<CZorCompatibleParams>();
        stream->AddLoaderOf<CZorInteger>();
        stream->FailReadsFrom(failAt);
        // The output starts non-null, so each failed read must also empty it.
        CZorPtr<IZorBase> out = Integer(0);
        EXPECT_TRUE(FailedWith(stream->ReadObject(nullptr, out), CZorFakeDataStream::kInjectedFailureSite,
                               ZorErrFileIo, 0))
            << failAt;
        EXPECT_FALSE(out) << failAt;
    }
}

TEST_F(CompatibleParamsTest, AStoredBagCutShortOrOverCountedFails)
{
    // One bool entry followed by five zero counts: the smallest stored bag with an entry.
    const ByteVector whole = Bytes{}
                                 .U64(CZorCompatibleParams::kClassId)
                                 .U64(1).U64(1).Byte(0xB5)
                                 .U64(0).U64(0).U64(0).U64(0).U64(0)
                                 .bytes;
    CZorPtr<IZorCompatibleParams> bag;
    ASSERT_TRUE(Ok(Read(whole, bag)));
    // Cuts start at 8, which keeps just the class id; every shorter input fails with bad data and
    // hands out no bag.
    for (size_t cut = 8; cut < whole.size(); ++cut) {
        const ByteVector shorter(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        // The byte stream traces a read past its end.
        const ZorTraceCapture traces;
        const CZorPtr<IZorRc> rc = Read(shorter, bag);
        ASSERT_TRUE(rc) << cut;
        EXPECT_EQ(rc->GetErrorId(), ZorErrBadData) << cut;
        EXPECT_FALSE(bag) << cut;
    }

    // A count the remaining bytes cannot hold is refused before any entry is read.
    const ByteVector overCounted = Bytes{}
                                       .U64(CZorCompatibleParams::kClassId)
                                       .U64(0)
                                       .U64(0x4000000000000000)
                                       .U64(0).U64(0).U64(0).U64(0)
                                       .bytes;
    const CZorPtr<IZorRc> rc = Read(overCounted, bag);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    const auto ex = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->GetExtCode(), 0x4000000000000000u);
}

} // namespace
