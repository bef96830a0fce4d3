/*
 * Checks the object-keyed map: key identity by equal content, the null key, bucket growth,
 * comparison and hashing, stored form and loading, cursors, and freezing builders. Builders are
 * made by XZorObjectMap::New or XZorObjectMapV::New, which give different classes. Freeze moves a
 * builder's content into a finished map and leaves the builder empty. The helpers box integers and
 * strings as IZorBase keys and values. OneEntryIn hand-writes a stored map so that loading can be
 * tried with an entry placed in a chosen bucket.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_binstd_test;

class ObjectMapTest : public ZorLeakCheckTest {
protected:
    // Integer values hash as the integer class id plus the value, as the Hash test below works
    // out.
    static CZorPtr<IZorBase> Box(int64_t value)
    {
        return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
    }
    static CZorPtr<IZorBase> Str(const char16_t* text) { return CZorPtr<IZorBase>(XZorString::Of(text).Get()); }

    // Asserts the key is present and returns its integer value. A null or non-integer value gives
    // -1, which the bucket test uses to mean found with a null value.
    static int64_t ValueOf(IZorObjectMap* map, IZorBase* key)
    {
        CZorPtr<IZorBase> value;
        bool found = false;
        map->Get(value, key, &found);
        EXPECT_TRUE(found);
        const auto box = CZorPtr<IZorInteger>::Query(value);
        return box ? box->GetValue() : -1;
    }

    // Reads one object from the bytes through the test registry and returns the read's return
    // code. A null code means the read succeeded.
    static CZorPtr<IZorRc> LoadBytes(const ByteVector& bytes, CZorPtr<IZorBase>& out)
    {
        const auto registry = TestRegistry();
        return ReaderOver(bytes)->ReadObject(registry.Get(), out);
    }

    // The bucket a key's own hash picks among 37.
    static uint64_t BucketAmong37(IZorBase* key) { return ZorComparable::Hash(key) % 37; }

    // A stored 37-bucket map with one entry (key as a string, value a box)
    // in the given bucket.
    static ByteVector OneEntryIn(uint64_t bucket, const char16_t* key, uint64_t classId)
    {
        // Layout: class id and bucket count, then for each of the 37 buckets its entry count. The
        // chosen bucket also holds one entry: a string (its class id, its length twice, then each
        // UTF-16 unit low byte first) followed by the integer 42 as value.
        Bytes bytes;
        bytes.U64(classId).U64(37);
        const std::u16string text = key;
        for (uint64_t b = 0; b < 37; ++b) {
            bytes.U64(b == bucket ? 1 : 0);
            if (b != bucket)
                continue;
            bytes.U64(CZorString::kClassId).U64(text.size()).U64(text.size());
            for (const char16_t unit : text)
                bytes.Byte(static_cast<unsigned char>(unit)).Byte(static_cast<unsigned char>(unit >> 8));
            bytes.Integer(42);
        }
        return bytes.bytes;
    }
};

// Set answers true only for a new key. A second key equal in text but a different object replaces
// the value (2 is read back), yet the stored key object stays the first, and either object removes
// the entry.
TEST_F(ObjectMapTest, KeysWithTheSameTextAreOneKeyAndTheFirstStays)
{
    XZorObjectMap::Builder map;
    XZorObjectMapV::New(map);
    const auto first = Str(u"abc");
    const auto second = Str(u"abc");
    ASSERT_FALSE(ZorComparable::IsSame(first.Get(), second.Get()));
    EXPECT_TRUE(map->Set(first.Get(), Box(1).Get()));
    EXPECT_FALSE(map->Set(second.Get(), Box(2).Get()));
    EXPECT_EQ(map->GetCount(), 1u);
    EXPECT_EQ(ValueOf(map.Get(), Str(u"abc").Get()), 2);

    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    ASSERT_TRUE(cursor->Next());
    CZorPtr<IZorBase> key;
    cursor->GetKey(key);
    EXPECT_TRUE(ZorComparable::IsSame(key.Get(), first.Get()));

    EXPECT_TRUE(map->Remove(second.Get()));
    EXPECT_FALSE(map->Remove(first.Get()));
    EXPECT_EQ(map->GetCount(), 0u);
}

TEST_F(ObjectMapTest, ANullKeyIsAKeyInTheFirstBucket)
{
    XZorObjectMap::Builder map;
    XZorObjectMapV::New(map);
    // 40 entries push the map past one bucket, so it has 37 buckets by the time the null key is
    // added.
    for (int64_t i = 0; i < 40; ++i)
        map->Set(Box(i * 11).Get(), Box(i).Get());
    EXPECT_TRUE(map->Set(nullptr, Box(-5).Get()));
    ASSERT_EQ(map->GetBucketCount(), 37u);
    EXPECT_EQ(ValueOf(map.Get(), nullptr), -5);

    // Null sorts first, and bucket 0 comes first.
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    ASSERT_TRUE(cursor->Next());
    CZorPtr<IZorBase> key;
    cursor->GetKey(key);
    EXPECT_FALSE(key);
    EXPECT_TRUE(map->Remove(nullptr));
    bool found = true;
    CZorPtr<IZorBase> value;
    map->Get(value, nullptr, &found);
    EXPECT_FALSE(found);
}

TEST_F(ObjectMapTest, BucketsFollowTheIntegerMapRules)
{
    XZorObjectMap::Builder map;
    XZorObjectMapV::New(map);
    // 28 entries still fit one bucket, and the 29th switches the map to 37. Removing entries never
    // shrinks it back; only Clear returns it to one bucket.
    for (int64_t i = 0; i < 28; ++i)
        map->Set(Box(i).Get(), nullptr);
    EXPECT_EQ(map->GetBucketCount(), 1u);
    map->Set(Box(28).Get(), nullptr);
    EXPECT_EQ(map->GetBucketCount(), 37u);
    for (int64_t i = 0; i < 28; ++i)
        EXPECT_TRUE(map->Remove(Box(i).Get()));
    EXPECT_EQ(map->GetBucketCount(), 37u);
    EXPECT_EQ(ValueOf(map.Get(), Box(28).Get()), -1);  // found, with a null value
    map->Clear();
    EXPECT_EQ(map->GetCount(), 0u);
    EXPECT_EQ(map->GetBucketCount(), 1u);
}

TEST_F(ObjectMapTest, ClassesAndEntriesDecideTheOrder)
{
    // Adding and then removing spread keys grows the bucket count without leaving entries, so two
    // maps can hold equal contents with different bucket counts.
    auto fill = [](XZorObjectMap::Builder& map, int spread) {
        for (int64_t i = 0; i < spread; ++i)
            map->Set(Box(i + 100).Get(), nullptr);
        for (int64_t i = 0; i < spread; ++i)
            map->Remove(Box(i + 100).Get());
        map->Set(Str(u"k").Get(), Box(1).Get());
        map->Set(nullptr, Str(u"v").Get());
    };
    XZorObjectMap::Builder grown;
    XZorObjectMapV::New(grown);
    fill(grown, 40);
    XZorObjectMap::Builder small;
    XZorObjectMapV::New(small);
    fill(small, 0);
    XZorObjectMap::Builder plain;
    XZorObjectMap::New(plain);
    fill(plain, 0);
    ASSERT_NE(grown->GetBucketCount(), small->GetBucketCount());

    // Comparison and hash ignore the bucket count but not the class. plain comes from
    // XZorObjectMap::New and small from XZorObjectMapV::New, so they differ despite equal entries.
    EXPECT_EQ(ZorComparable::Compare(grown->AsBase(), small->AsBase()), 0);
    EXPECT_EQ(grown->Hash(), small->Hash());
    EXPECT_NE(ZorComparable::Compare(plain->AsBase(), small->AsBase()), 0);

    small->Set(Str(u"k").Get(), Box(2).Get());
    // Once small's value for k is 2 and grown's stays 1, grown sorts first and the hashes no
    // longer match.
    EXPECT_LT(ZorComparable::Compare(grown->AsBase(), small->AsBase()), 0);
    EXPECT_NE(grown->Hash(), small->Hash());
}

TEST_F(ObjectMapTest, HashFoldsKeyHashesBy17AndValueHashesBy19)
{
    XZorObjectMap::Builder map;
    XZorObjectMap::New(map);
    const auto key = Box(3);
    map->Set(key.Get(), Box(5).Get());
    map->Set(nullptr, nullptr);  // adds nothing
    // Worked out: the map class id times 17 plus the key hash (integer class id + 3), then times
    // 19 plus the value hash (integer class id + 5). The null key with a null value leaves this
    // unchanged.
    const uint64_t expected = (CZorObjectMap::kClassId * 17 + (CZorInteger::kClassId + 3)) * 19 +
                              (CZorInteger::kClassId + 5);
    EXPECT_EQ(map->Hash(), expected);
}

TEST_F(ObjectMapTest, AStoredMapReadsBackEntryForEntry)
{
    XZorObjectMap::Builder b;
    XZorObjectMapV::New(b);
    // 30 integer keys plus "name" and the null key make 32 entries, so the map is stored with 37
    // buckets.
    for (int64_t i = 0; i < 30; ++i)
        b->Set(Box(i).Get(), Str(u"x").Get());
    b->Set(Str(u"name").Get(), nullptr);
    b->Set(nullptr, Box(7).Get());
    Writer writer;
    ASSERT_FALSE(writer.Out().WriteObject(static_cast<IZorObjectMapV*>(b.Get())));

    CZorPtr<IZorBase> loaded;
    const auto rc = LoadBytes(writer.Bytes(), loaded);
    ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
    const auto map = CZorPtr<IZorObjectMapV>::Query(loaded);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetCount(), 32u);
    EXPECT_EQ(ZorComparable::Compare(loaded.Get(), b->AsBase()), 0);
    EXPECT_EQ(ValueOf(map.Get(), nullptr), 7);
}

TEST_F(ObjectMapTest, LoadingRefusesAKeyStoredTwice)
{
    Bytes bytes;
    // One bucket whose count is 2, then two entries that both have integer key 4 (values null and
    // 1). The repeated key makes the load fail and leaves loaded null.
    bytes.U64(CZorObjectMap::kClassId).U64(1).U64(2);
    bytes.Integer(4).Null().Integer(4).Integer(1);
    CZorPtr<IZorBase> loaded;
    EXPECT_TRUE(FailedWith(LoadBytes(bytes.bytes, loaded), 0xadc678b66d3eed10, 0xff00061d, 0));
    EXPECT_FALSE(loaded);
}

TEST_F(ObjectMapTest, LoadingRefusesBadBucketCounts)
{
    struct Row {
        uint64_t classId;
        uint64_t buckets;
        uint64_t site;
    };
    // The plain map refuses 2 and 0 buckets, and the changing map refuses 36 and 2^62. Each error
    // carries the refused count as its value.
    const Row rows[] = {
        {CZorObjectMap::kClassId, 2, 0xa1ca1e08eb4e2915},
        {CZorObjectMap::kClassId, 0, 0xa1ca1e08eb4e2915},
        {CZorObjectMapV::kClassId, 36, 0x14bf951d8d0978},
        {CZorObjectMapV::kClassId, uint64_t{1} << 62, 0x14bf951d8d0978},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.buckets);
        const ByteVector bytes = Bytes{}.U64(row.classId).U64(row.buckets).U64(0).U64(0).bytes;
        CZorPtr<IZorBase> loaded;
        EXPECT_TRUE(FailedWith(LoadBytes(bytes, loaded), row.site, ZorErrBadData, row.buckets));
    }
    // A bucket claims 500 entries, but the data ends after one null key and null value, which also
    // fails as bad data.
    const ByteVector tooMany = Bytes{}.U64(CZorObjectMap::kClassId).U64(1).U64(500).Null().Null().bytes;
    CZorPtr<IZorBase> loaded;
    const auto rc = LoadBytes(tooMany, loaded);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
}

TEST_F(ObjectMapTest, AnEntryUnderAnotherBucketLoadsWithATraceAndIsFound)
{
    const auto key = Str(u"moved");
    const uint64_t right = BucketAmong37(key.Get());
    // Stored before its own bucket, the entry is already there when that
    // bucket's stored count (0) is read, and must survive it.
    ASSERT_GT(right, 0u);
    struct Row {
        uint64_t bucket;
        size_t traces;
    };
    // In its own bucket the entry loads silently. Placed in the next bucket or in bucket 0, it
    // loads with one trace, and lookups still find it by its own hash.
    for (const Row row : {Row{right, 0}, Row{(right + 1) % 37, 1}, Row{0, 1}}) {
        SCOPED_TRACE(row.bucket);
        ZorTraceCapture traces;
        CZorPtr<IZorBase> loaded;
        ASSERT_FALSE(LoadBytes(OneEntryIn(row.bucket, u"moved", CZorObjectMapV::kClassId), loaded));
        EXPECT_EQ(traces.Count(), row.traces);
        const auto map = CZorPtr<IZorObjectMap>::Query(loaded);
        ASSERT_TRUE(map);
        EXPECT_EQ(ValueOf(map.Get(), key.Get()), 42);
    }
}

// Freeze moves the builder's content into a finished map and empties the builder. The frozen map
// no longer answers to the changing interface.
TEST_F(ObjectMapTest, CursorWalksBucketsAndStaysSafeOffAnEntry)
{
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(Str(u"b").Get(), Box(2).Get());
    b->Set(Str(u"a").Get(), Box(1).Get());
    CZorPtr<IZorObjectMap> map;
    XZorObjectMap::Freeze(b, map);
    EXPECT_FALSE(b);
    EXPECT_FALSE(CZorPtr<IZorObjectMapV>::Query(map));

    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    std::u16string keys;
    // Keys were set as b then a, but the cursor yields them as ab.
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        keys += Text(CZorPtr<IZorString>::Query(key));
    }
    EXPECT_EQ(keys, u"ab");

    // Past the last entry, GetKey and GetValue each clear their out pointer and write one trace
    // instead of leaving the old value.
    ZorTraceCapture traces;
    CZorPtr<IZorBase> key = Str(u"stale");
    cursor->GetKey(key);
    EXPECT_FALSE(key);
    CZorPtr<IZorBase> value = Box(0);
    cursor->GetValue(value);
    EXPECT_FALSE(value);
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(ObjectMapTest, AddAllCopiesEntriesAndFreezeVAsksForTheChangingInterface)
{
    XZorObjectMap::Builder source;
    XZorObjectMap::New(source);
    source->Set(Str(u"a").Get(), Box(1).Get());
    source->Set(Str(u"b").Get(), Box(2).Get());
    CZorPtr<IZorObjectMap> frozen;
    XZorObjectMap::Freeze(source, frozen);

    XZorObjectMap::Builder b;
    XZorObjectMapV::New(b);
    b->Set(Str(u"b").Get(), Box(9).Get());
    // AddAll overwrites b's value 9 with the source's 2 and adds a. A null source adds nothing, so
    // the count stays 2.
    XZorObjectMap::AddAll(b, frozen.Get());
    XZorObjectMap::AddAll(b, nullptr);
    CZorPtr<IZorObjectMapV> changeable;
    XZorObjectMapV::Freeze(b, changeable);
    ASSERT_TRUE(changeable);
    EXPECT_EQ(changeable->GetCount(), 2u);
    EXPECT_EQ(ValueOf(changeable.Get(), Str(u"b").Get()), 2);
    EXPECT_TRUE(changeable->Set(Str(u"c").Get(), nullptr));

    ZorTraceCapture traces;
    // b was already emptied by the earlier XZorObjectMapV::Freeze, so freezing it again gives null
    // and one trace.
    XZorObjectMap::Freeze(b, frozen);
    EXPECT_FALSE(frozen);
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
