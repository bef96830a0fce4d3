/*
 * Tests an integer-keyed map against its bucket sizing, its walk order, its entries and their
 * values, equality and hashing, its stored layout and the checks made when loading, and its
 * cursors and builders. Builders come from XZorIntegerMap or XZorIntegerMapV New, are filled with
 * Set and Remove, and become read-only maps through Freeze, which empties the builder. Each test
 * is read through the fixture's helpers, which box integers, walk a cursor and load bytes through
 * the test registry. The fixture base is a leak check, so every boxed value must end up released.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Sets/Map/PrimeNumber.h"
#include "core/common/Values/Integers.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zor_binstd_test;

class IntegerMapTest : public ZorLeakCheckTest {
protected:
    // The returned pointer is the box's only holder, so a box passed as Box(n).Get() stays alive
    // after the statement only if the map took a reference to it.
    static CZorPtr<IZorBase> Box(int64_t value)
    {
        return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
    }

    // A fresh cursor is stepped with Next until it returns false. The result is the cursor's
    // visiting order, which runs bucket by bucket rather than fully sorted, as the bucket test
    // below shows.
    static std::vector<uint64_t> KeysInOrder(IZorIntegerMap* map)
    {
        std::vector<uint64_t> keys;
        CZorPtr<IZorIntegerMapCursor> cursor;
        map->NewCursor(cursor);
        while (cursor->Next())
            keys.push_back(cursor->GetKey());
        return keys;
    }

    // The registry is held in a local so that it lives through ReadObject. A null return code
    // means the object loaded into out.
    static CZorPtr<IZorRc> LoadBytes(const ByteVector& bytes, CZorPtr<IZorBase>& out)
    {
        const auto registry = TestRegistry();
        return ReaderOver(bytes)->ReadObject(registry.Get(), out);
    }
};

// Exact primes such as 3 and 523 come back unchanged, 0 and 1 give 1, and composites round up: 524
// gives 541 because 525 to 540 hold no prime. 1042 (twice 521) gives 1049 and 524 (half of 1049)
// gives 541, the same values the growth and shrink test expects.
TEST_F(IntegerMapTest, PrimeNumberIsTheSmallestOddPrimeNotBelow)
{
    const std::pair<uint64_t, uint64_t> rows[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {9, 11}, {25, 29}, {522, 523}, {524, 541}, {1042, 1049},
        {1000000, 1000003},
    };
    for (const auto& [n, prime] : rows)
        EXPECT_EQ(ZorPrimeNumber(n), prime) << n;
}

TEST_F(IntegerMapTest, ASmallMapKeepsOneBucketAndItsKeysAscending)
{
    XZorIntegerMap::Builder map;
    XZorIntegerMapV::New(map);
    std::vector<uint64_t> expected;
    // k is unsigned, so the loop ends when k falls to 0. Keys 84, 81, ..., 3 go in descending
    // order, and expected is built front-first so that it ends ascending.
    for (uint64_t k = 28; k >= 1; --k) {
        EXPECT_TRUE(map->Set(k * 3, nullptr));
        expected.insert(expected.begin(), k * 3);
    }
    // 28 entries still fit in a single bucket, and the cursor returns them ascending whatever
    // order they were inserted in.
    EXPECT_EQ(map->GetBucketCount(), 1u);
    EXPECT_EQ(KeysInOrder(map.Get()), expected);

    // The 29th key spreads them over 37 buckets: 3 and 40 share bucket 3.
    map->Set(40, nullptr);
    EXPECT_EQ(map->GetBucketCount(), 37u);
    // 5 lands in bucket 5 of 37, so in walk order it comes after bucket 3, which holds 3 then 40.
    map->Set(5, nullptr);
    std::vector<uint64_t> picked;
    for (const uint64_t key : KeysInOrder(map.Get())) {
        if (key == 3 || key == 5 || key == 40)
            picked.push_back(key);
    }
    EXPECT_EQ(picked, (std::vector<uint64_t>{3, 40, 5}));

    // Removing the 28 multiples of 3 leaves 40 and 5. The map keeps 37 buckets because shrinking
    // never goes below 521.
    for (uint64_t k = 1; k <= 28; ++k)
        map->Remove(k * 3);
    EXPECT_EQ(map->GetCount(), 2u);
    EXPECT_EQ(map->GetBucketCount(), 37u);
    // Clear, unlike Remove, returns the map to a single bucket.
    map->Clear();
    EXPECT_EQ(map->GetCount(), 0u);
    EXPECT_EQ(map->GetBucketCount(), 1u);
}

TEST_F(IntegerMapTest, BucketsGrowAndShrinkAtTheirThresholds)
{
    XZorIntegerMap::Builder map;
    XZorIntegerMapV::New(map);
    // {count reached by adding, bucket count before that key, after it}
    struct Step {
        uint64_t count;
        uint64_t before;
        uint64_t after;
    };
    // The map goes from 1 to 37 buckets when the 29th entry is added, from 37 to 521 at the
    // 1037th, and from 521 to 1049 at the 14589th.
    const Step growth[] = {{29, 1, 37}, {1037, 37, 521}, {14589, 521, 1049}};
    uint64_t next = 0;
    for (const Step& step : growth) {
        // Keys are added in sequence from 0, so the count equals next. The map is filled to one
        // below the threshold, checked, then given one more key.
        while (map->GetCount() < step.count - 1)
            map->Set(next++, nullptr);
        EXPECT_EQ(map->GetBucketCount(), step.before) << step.count;
        map->Set(next++, nullptr);
        EXPECT_EQ(map->GetBucketCount(), step.after) << step.count;
    }
    // Shrinking halves above 521 only: 1049 to 541 below 4196, 541 to 521 below 2164.
    const Step shrink[] = {{4195, 1049, 541}, {2163, 541, 521}, {0, 521, 521}};
    for (const Step& step : shrink) {
        // Keys are removed from the top down until the count is one above the step, then the last
        // removal is checked. The final row empties the map and expects 521 buckets to remain.
        while (map->GetCount() > step.count + 1)
            map->Remove(--next);
        EXPECT_EQ(map->GetBucketCount(), step.before) << step.count;
        map->Remove(--next);
        EXPECT_EQ(map->GetBucketCount(), step.after) << step.count;
    }
}

TEST_F(IntegerMapTest, SetReplacesAndReleasesRemoveReportsAbsence)
{
    XZorIntegerMap::Builder map;
    XZorIntegerMapV::New(map);
    const int64_t before = ZorLiveObjectCount();
    // Set returns true for a new key and false when it replaces a value.
    EXPECT_TRUE(map->Set(7, Box(1).Get()));
    EXPECT_EQ(ZorLiveObjectCount(), before + 1);
    EXPECT_FALSE(map->Set(7, Box(2).Get()));
    // The first box had no holder but the map.
    EXPECT_EQ(ZorLiveObjectCount(), before + 1);

    CZorPtr<IZorBase> value;
    bool found = false;
    // found tells an absent key apart from a key whose stored value is null, as the next lines
    // show.
    map->Get(value, 7, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(CZorPtr<IZorInteger>::Query(value)->GetValue(), 2);

    EXPECT_TRUE(map->Set(8, nullptr));
    map->Get(value, 8, &found);
    EXPECT_TRUE(found);
    EXPECT_FALSE(value);
    map->Get(value, 9, &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(value);

    // Removing an absent key returns false and leaves the count unchanged. Removing key 7 drops
    // the map's last reference to its box.
    EXPECT_FALSE(map->Remove(9));
    EXPECT_EQ(map->GetCount(), 2u);
    EXPECT_TRUE(map->Remove(7));
    EXPECT_EQ(ZorLiveObjectCount(), before);
    EXPECT_EQ(map->GetCount(), 1u);
}

TEST_F(IntegerMapTest, SortedKeysOrderAsSignedNumbers)
{
    XZorIntegerMap::Builder map;
    XZorIntegerMap::New(map);
    map->Set(1, nullptr);
    // The keys are unsigned, but sorting treats them as signed: 0x8000000000000000 reads as
    // INT64_MIN and comes before 1.
    map->Set(0x8000000000000000, nullptr);
    CZorPtr<IZorArray> keys;
    map->GetSortedKeys(keys);
    ASSERT_EQ(keys->GetCount(), 2u);
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(keys.Get(), 0)->GetValue(), INT64_MIN);
    EXPECT_EQ(ZorArrayGetAs<IZorInteger>(keys.Get(), 1)->GetValue(), 1);
}

TEST_F(IntegerMapTest, EqualEntriesCompareEqualWhateverTheBucketCount)
{
    XZorIntegerMap::Builder grown;
    XZorIntegerMapV::New(grown);
    // 40 insertions grow this map to 37 buckets, and removing 38 of them leaves 0 and 1 without
    // shrinking it. The fresh map holds the same two entries, inserted in the other order, in one
    // bucket.
    for (uint64_t k = 0; k < 40; ++k)
        grown->Set(k, Box(static_cast<int64_t>(k)).Get());
    for (uint64_t k = 2; k < 40; ++k)
        grown->Remove(k);
    XZorIntegerMap::Builder fresh;
    XZorIntegerMapV::New(fresh);
    fresh->Set(1, Box(1).Get());
    fresh->Set(0, Box(0).Get());
    ASSERT_EQ(grown->GetBucketCount(), 37u);
    ASSERT_EQ(fresh->GetBucketCount(), 1u);

    // The comparison is 0 in both directions and the hashes match, so both go by the entries and
    // not by bucket layout or insertion order.
    EXPECT_EQ(ZorComparable::Compare(grown->AsBase(), fresh->AsBase()), 0);
    EXPECT_EQ(ZorComparable::Compare(fresh->AsBase(), grown->AsBase()), 0);
    EXPECT_EQ(grown->Hash(), fresh->Hash());

    // Only the value under key 1 differs, and the grown map now compares lower. After that value
    // is put back, the one extra key 5 also makes the grown map compare lower.
    fresh->Set(1, Box(2).Get());
    EXPECT_LT(ZorComparable::Compare(grown->AsBase(), fresh->AsBase()), 0);
    fresh->Set(1, Box(1).Get());
    fresh->Set(5, nullptr);
    EXPECT_LT(ZorComparable::Compare(grown->AsBase(), fresh->AsBase()), 0);

    // The plain class with the same entries is another class.
    XZorIntegerMap::Builder plain;
    XZorIntegerMap::New(plain);
    plain->Set(0, Box(0).Get());
    plain->Set(1, Box(1).Get());
    // Equal entries are not enough when the classes differ.
    EXPECT_NE(ZorComparable::Compare(plain->AsBase(), grown->AsBase()), 0);
}

TEST_F(IntegerMapTest, HashFoldsKeysAndValueHashes)
{
    XZorIntegerMap::Builder map;
    XZorIntegerMap::New(map);
    map->Set(1, nullptr);
    // The fixed expected hashes only pin the result. Replacing a null value with a box under the
    // same key changes the hash.
    EXPECT_EQ(map->Hash(), 0x57146f3715a722feu);
    map->Set(1, Box(5).Get());
    EXPECT_EQ(map->Hash(), 0x76844116de2f02e4u);
}

TEST_F(IntegerMapTest, BodyListsTheBucketsAsTheyAre)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    b->Set(2, nullptr);
    b->Set(1, nullptr);
    CZorPtr<IZorIntegerMap> map;
    XZorIntegerMap::Freeze(b, map);
    Writer writer;
    ASSERT_FALSE(writer.Out().WriteObject(map.Get()));
    // The layout is class id, bucket count 1, then the bucket's entry count 2, then each key
    // followed by its value, with keys ascending although 2 was set first. Five U64 fields take 40
    // of the 56 bytes, so each Null takes 8.
    const ByteVector expected = Bytes{}
                                    .U64(CZorIntegerMap::kClassId)
                                    .U64(1)
                                    .U64(2)
                                    .U64(1)
                                    .Null()
                                    .U64(2)
                                    .Null()
                                    .bytes;
    ASSERT_EQ(expected.size(), 56u);
    EXPECT_EQ(writer.Bytes(), expected);
}

TEST_F(IntegerMapTest, AStoredMapReadsBackWithItsBucketsAndOrder)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMapV::New(b);
    // Keys are multiples of 7, with boxes on odd k and nulls on even k. Removing the first 20
    // leaves 40 entries, mixing both kinds, in 37 buckets.
    for (int64_t k = 0; k < 60; ++k)
        b->Set(static_cast<uint64_t>(k * 7), k % 2 ? Box(k).Get() : nullptr);
    for (uint64_t k = 0; k < 20; ++k)
        b->Remove(k * 7);
    Writer writer;
    // The builder is written through its changeable interface, so it loads back as an
    // IZorIntegerMapV.
    ASSERT_FALSE(writer.Out().WriteObject(static_cast<IZorIntegerMapV*>(b.Get())));

    CZorPtr<IZorBase> loaded;
    ASSERT_FALSE(LoadBytes(writer.Bytes(), loaded));
    const auto map = CZorPtr<IZorIntegerMapV>::Query(loaded);
    ASSERT_TRUE(map);
    EXPECT_EQ(KeysInOrder(map.Get()), KeysInOrder(b.Get()));
    EXPECT_EQ(ZorComparable::Compare(loaded.Get(), b->AsBase()), 0);
    EXPECT_EQ(static_cast<CZorIntegerMap*>(map.Get())->GetBucketCount(), 37u);
}

TEST_F(IntegerMapTest, LoadingRefusesBadCountsAndKeyOrder)
{
    constexpr uint64_t kMapSite = 0x6ad54fbcd4ca91c7;
    constexpr uint64_t kMapVSite = 0x2cb27eaada19e048;
    constexpr uint64_t kOrderSite = 0x768771674e94f09c;
    // 525 zero entry counts: enough words for 523 empty buckets, but not for 525 or 1049.
    const ByteVector zeroCounts = [] {
        Bytes counts;
        for (int i = 0; i < 525; ++i)
            counts.U64(0);
        return counts.bytes;
    }();
    struct Row {
        const char* what;
        uint64_t classId;
        uint64_t buckets;
        ByteVector body;
        // ext is the value the failure must carry, which here is the refused bucket count or the
        // out-of-order key.
        uint64_t site;  // 0: loads
        uint64_t ext;
    };
    // Bucket counts of 0, 2, a non-prime 525, a huge count and a prime with too few bytes behind
    // it are all refused. Key order inside a bucket must rise strictly: a repeat of 7 or a 4 after
    // 9 is refused, and the offending key is reported.
    const Row rows[] = {
        {"two buckets", CZorIntegerMap::kClassId, 2, Bytes{}.U64(0).U64(0).bytes, kMapSite, 2},
        {"no buckets", CZorIntegerMap::kClassId, 0, {}, kMapSite, 0},
        {"variable map", CZorIntegerMapV::kClassId, 2, Bytes{}.U64(0).U64(0).bytes, kMapVSite, 2},
        {"repeated key", CZorIntegerMap::kClassId, 1, Bytes{}.U64(2).U64(7).Null().U64(7).Null().bytes,
         kOrderSite, 7},
        {"falling key", CZorIntegerMap::kClassId, 1, Bytes{}.U64(2).U64(9).Null().U64(4).Null().bytes,
         kOrderSite, 4},
        {"a prime above 521 that fits", CZorIntegerMap::kClassId, 523, zeroCounts, 0, 0},
        {"no prime", CZorIntegerMap::kClassId, 525, zeroCounts, kMapSite, 525},
        // The prime test would run for ages on 2^62: the count must be refused first.
        {"huge count", CZorIntegerMap::kClassId, uint64_t{1} << 62, ByteVector(100), kMapSite, uint64_t{1} << 62},
        {"a prime the bytes cannot hold", CZorIntegerMap::kClassId, 1049, zeroCounts, kMapSite, 1049},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Refused loads trace, and the capture keeps those traces out of the test output.
        ZorTraceCapture traces;
        Bytes bytes;
        // Each row's body is framed by its class id and bucket count.
        bytes.U64(row.classId).U64(row.buckets);
        bytes.bytes.insert(bytes.bytes.end(), row.body.begin(), row.body.end());
        CZorPtr<IZorBase> loaded;
        const auto rc = LoadBytes(bytes.bytes, loaded);
        if (row.site == 0) {
            EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
            EXPECT_TRUE(CZorPtr<IZorIntegerMap>::Query(loaded));
        } else {
            EXPECT_TRUE(FailedWith(rc, row.site, ZorErrBadData, row.ext));
            EXPECT_FALSE(loaded);
        }
    }
}

TEST_F(IntegerMapTest, LoadingRefusesAnEntryCountTheBytesCannotHold)
{
    // The single bucket claims 1000 entries, but only one entry follows.
    const ByteVector bytes = Bytes{}.U64(CZorIntegerMap::kClassId).U64(1).U64(1000).U64(1).Null().bytes;
    CZorPtr<IZorBase> loaded;
    const auto rc = LoadBytes(bytes, loaded);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    EXPECT_FALSE(loaded);
}

TEST_F(IntegerMapTest, ACursorOffAnEntryAnswersZeroAndNull)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMapV::New(b);
    b->Set(4, Box(4).Get());
    CZorPtr<IZorIntegerMapCursor> cursor;
    b->NewCursor(cursor);
    CZorPtr<IZorBase> value;

    ZorTraceCapture traces;
    // Before the first Next, and after the entry under the cursor is gone, the cursor reports key
    // 0 and a null value. Each of those calls traces once.
    EXPECT_EQ(cursor->GetKey(), 0u);  // before the first entry
    cursor->GetValue(value);
    EXPECT_FALSE(value);
    EXPECT_EQ(traces.Count(), 2u);

    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->GetKey(), 4u);
    cursor->GetValue(value);
    EXPECT_TRUE(value);
    b->Clear();  // the entry under the cursor is gone
    EXPECT_EQ(cursor->GetKey(), 0u);
    cursor->GetValue(value);
    EXPECT_FALSE(value);
    // Once the map is cleared, Next stays false on repeated calls until Reset, which starts the
    // walk over and sees the newly set key 9.
    EXPECT_FALSE(cursor->Next());
    EXPECT_FALSE(cursor->Next());

    b->Set(9, nullptr);
    cursor->Reset();
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->GetKey(), 9u);
}

TEST_F(IntegerMapTest, ACursorKeepsItsMapAlive)
{
    CZorPtr<IZorIntegerMapCursor> cursor;
    {
        XZorIntegerMap::Builder b;
        XZorIntegerMap::New(b);
        b->Set(3, Box(30).Get());
        CZorPtr<IZorIntegerMap> map;
        XZorIntegerMap::Freeze(b, map);
        // The builder and the frozen map both go out of scope, and the cursor's own reference
        // keeps the map and its value 30 alive.
        map->NewCursor(cursor);
    }
    ASSERT_TRUE(cursor->Next());
    CZorPtr<IZorBase> value;
    cursor->GetValue(value);
    EXPECT_EQ(CZorPtr<IZorInteger>::Query(value)->GetValue(), 30);
}

TEST_F(IntegerMapTest, BuildersHandOverAndEmpty)
{
    XZorIntegerMap::Builder source;
    XZorIntegerMap::New(source);
    source->Set(1, Box(10).Get());
    source->Set(2, Box(20).Get());
    CZorPtr<IZorIntegerMap> frozen;
    XZorIntegerMap::Freeze(source, frozen);
    // Freeze empties the builder. The frozen plain map is not changeable, but it can be streamed.
    EXPECT_FALSE(source);
    EXPECT_FALSE(CZorPtr<IZorIntegerMapV>::Query(frozen));
    EXPECT_NE(frozen->QueryInterface(IZorDataStreamable::kIid), nullptr);

    XZorIntegerMap::Builder b;
    XZorIntegerMapV::New(b);
    b->Set(2, Box(99).Get());
    b->Set(3, nullptr);
    // AddAll overwrites key 2 with the frozen map's value 20, keeps 3 and adds 1, for 3 entries. A
    // null source adds nothing.
    XZorIntegerMap::AddAll(b, frozen.Get());
    XZorIntegerMap::AddAll(b, nullptr);
    CZorPtr<IZorIntegerMapV> changeable;
    XZorIntegerMapV::Freeze(b, changeable);
    EXPECT_FALSE(b);
    ASSERT_TRUE(changeable);
    EXPECT_EQ(changeable->GetCount(), 3u);
    CZorPtr<IZorBase> value;
    changeable->Get(value, 2, nullptr);
    EXPECT_EQ(CZorPtr<IZorInteger>::Query(value)->GetValue(), 20);

    // A plain map frozen as changeable gives nothing, and nothing leaks.
    XZorIntegerMap::New(b);
    XZorIntegerMapV::Freeze(b, changeable);
    EXPECT_FALSE(changeable);

    ZorTraceCapture traces;
    // This freeze yields nothing and traces once, so the refused changeable freeze above had
    // already emptied the builder.
    XZorIntegerMap::Freeze(b, frozen);
    EXPECT_FALSE(frozen);
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
