#include "core/common/Sets/DataCache/DataCache.h"
#include "core/common/Sets/DataCache/DataCacheHolder.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Integers.h"
#include "testing/LeakCheck.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Static holders must be usable before main: the constructor is constant.
[[maybe_unused]] constinit XZorDataCacheHolder gConstantInitialized;

// Short enough that waiting for staleness costs a few milliseconds.
constexpr int64_t kShortAge = 4000;
// Runs of an aging scenario whose fresh entries must stay fresh until its
// checks; a loaded machine can stretch one run past the maximum age.
constexpr int kAttempts = 25;

class DataCacheTest : public ZorLeakCheckTest {
protected:
    static CZorPtr<CZorDataCache> NewCache(uint64_t maximumCount, bool countLimited, int64_t maximumAge,
                                           bool aging)
    {
        CZorPtr<IZorRc> rc;
        auto cache = ZorNew<CZorDataCache>(maximumCount, countLimited, maximumAge, aging, &rc);
        EXPECT_FALSE(rc);
        return cache;
    }

    // Integer boxes order by value, and a cache this small keeps one bucket,
    // so iteration order is ascending key order.
    static CZorPtr<IZorBase> Key(int64_t value)
    {
        return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
    }

    static void Put(IZorDataCache* cache, int64_t key, int64_t value)
    {
        cache->Put(Key(key).Get(), Key(value).Get());
    }

    // The value under key, or -1 for null.
    static int64_t ValueOf(IZorDataCache* cache, int64_t key)
    {
        CZorPtr<IZorBase> value;
        cache->Get(value, Key(key).Get());
        const auto box = CZorPtr<IZorInteger>::Query(value);
        return box ? box->GetValue() : -1;
    }

    static int64_t Now()
    {
        int64_t now = 0;
        ZorWinNowUtc(now);
        return now;
    }

    // Returns once the clock has passed `time`.
    static void WaitPast(int64_t time)
    {
        while (Now() <= time)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Puts key and returns once the entry is stale: its stamp is at most the
    // time read after the Put.
    static void PutAndLetGoStale(IZorDataCache* cache, int64_t key, int64_t maximumAge)
    {
        Put(cache, key, key * 10);
        WaitPast(Now() + maximumAge);
    }
};

TEST_F(DataCacheTest, ACountLimitOfZeroStoresNothing)
{
    const auto cache = NewCache(0, true, kHour, true);
    Put(cache.Get(), 1, 10);
    EXPECT_EQ(ValueOf(cache.Get(), 1), -1);
    EXPECT_EQ(cache->GetCount(), 0u);
}

TEST_F(DataCacheTest, AFullAgingCacheEvictsTheOldestAndRenewsOnPut)
{
    const auto cache = NewCache(2, true, kHour, true);
    Put(cache.Get(), 1, 10);
    Put(cache.Get(), 2, 20);
    Put(cache.Get(), 3, 30);  // 1 is the oldest (or, put in the same millisecond, met first)
    EXPECT_EQ(cache->GetCount(), 2u);
    EXPECT_EQ(ValueOf(cache.Get(), 1), -1);
    EXPECT_EQ(ValueOf(cache.Get(), 2), 20);
    EXPECT_EQ(ValueOf(cache.Get(), 3), 30);

    // A key already present is never a reason to evict; its stamp is renewed,
    // so 2, met first but now the younger, survives the next eviction.
    WaitPast(Now());
    Put(cache.Get(), 2, 21);
    EXPECT_EQ(cache->GetCount(), 2u);
    EXPECT_EQ(ValueOf(cache.Get(), 3), 30);
    Put(cache.Get(), 4, 40);
    EXPECT_EQ(ValueOf(cache.Get(), 2), 21);
    EXPECT_EQ(ValueOf(cache.Get(), 3), -1);
    EXPECT_EQ(ValueOf(cache.Get(), 4), 40);
}

TEST_F(DataCacheTest, WithoutAgingAFullCacheEvictsTheFirstKeyOfIterationOrder)
{
    const auto cache = NewCache(2, true, 0, false);
    Put(cache.Get(), 7, 70);
    Put(cache.Get(), 3, 30);
    Put(cache.Get(), 5, 50);
    EXPECT_EQ(ValueOf(cache.Get(), 3), -1) << "3 sorts first, though 7 was put first";
    EXPECT_EQ(ValueOf(cache.Get(), 7), 70);
    EXPECT_EQ(ValueOf(cache.Get(), 5), 50);
    Put(cache.Get(), 7, 71);
    EXPECT_EQ(cache->GetCount(), 2u);
    EXPECT_EQ(ValueOf(cache.Get(), 7), 71);
}

// Eviction stops at the first stale entry it meets, even when a stale entry
// further on is older.
TEST_F(DataCacheTest, AFullCacheDropsTheFirstStaleEntryMetAndNoOther)
{
    struct Case {
        const char* what;
        std::vector<int64_t> staleInPutOrder;
        std::vector<int64_t> fresh;
        int64_t evicted;
        int64_t staleKept;  // -1: none
    };
    const Case cases[] = {
        {"one stale among fresh ones", {2}, {1, 3}, 2, -1},
        {"the younger stale is met first", {3, 2}, {1}, 2, 3},
    };
    for (const Case& c : cases) {
        int run = 0;
        for (; run < kAttempts; ++run) {
            const auto cache = NewCache(3, true, kShortAge, true);
            for (const int64_t key : c.staleInPutOrder)
                PutAndLetGoStale(cache.Get(), key, kShortAge);
            // The fresh entries stay fresh as long as less than the maximum
            // age passes from here to the last check.
            const int64_t freshFrom = Now();
            for (const int64_t key : c.fresh)
                Put(cache.Get(), key, key * 10);
            Put(cache.Get(), 4, 40);
            const uint64_t count = cache->GetCount();
            std::vector<int64_t> kept;
            for (const int64_t key : c.fresh)
                kept.push_back(ValueOf(cache.Get(), key));
            kept.push_back(ValueOf(cache.Get(), 4));
            if (Now() - freshFrom > kShortAge)
                continue;
            std::vector<int64_t> expected;
            for (const int64_t key : c.fresh)
                expected.push_back(key * 10);
            expected.push_back(40);
            EXPECT_EQ(count, 3u) << c.what;
            EXPECT_EQ(kept, expected) << c.what;
            // A stale entry reads as null either way; the count tells whether it was there.
            EXPECT_EQ(ValueOf(cache.Get(), c.evicted), -1) << c.what;
            EXPECT_EQ(cache->GetCount(), 3u) << c.what << ": the evicted key was still there";
            if (c.staleKept != -1) {
                EXPECT_EQ(ValueOf(cache.Get(), c.staleKept), -1) << c.what;
                EXPECT_EQ(cache->GetCount(), 2u) << c.what << ": the older stale entry was evicted";
            }
            break;
        }
        EXPECT_LT(run, kAttempts) << c.what << ": the machine never stayed within the maximum age";
    }
}

TEST_F(DataCacheTest, AStaleGetYieldsNullAndDropsTheEntry)
{
    for (const bool countLimited : {false, true}) {
        const auto cache = NewCache(5, countLimited, kShortAge, true);
        Put(cache.Get(), 1, 10);
        PutAndLetGoStale(cache.Get(), 2, kShortAge);
        EXPECT_EQ(cache->GetCount(), 2u);
        EXPECT_EQ(ValueOf(cache.Get(), 2), -1);
        EXPECT_EQ(cache->GetCount(), 1u) << "the stale entry goes, the other (as yet unread) stays";
    }
}

TEST_F(DataCacheTest, PurgeRemovesExactlyTheStaleEntriesAndOnlyWithAging)
{
    int run = 0;
    for (; run < kAttempts; ++run) {
        const auto cache = NewCache(0, false, kShortAge, true);
        Put(cache.Get(), 1, 10);
        PutAndLetGoStale(cache.Get(), 4, kShortAge);
        const int64_t freshFrom = Now();
        Put(cache.Get(), 2, 20);
        Put(cache.Get(), 3, 30);
        cache->Purge();
        const uint64_t count = cache->GetCount();
        const std::array<int64_t, 2> kept{ValueOf(cache.Get(), 2), ValueOf(cache.Get(), 3)};
        if (Now() - freshFrom > kShortAge)
            continue;
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(kept, (std::array<int64_t, 2>{20, 30}));
        break;
    }
    EXPECT_LT(run, kAttempts) << "the machine never stayed within the maximum age";

    // Without aging nothing is ever stale, however old.
    const auto plain = NewCache(0, false, 0, false);
    Put(plain.Get(), 1, 10);
    WaitPast(Now() + 1000);
    plain->Purge();
    EXPECT_EQ(ValueOf(plain.Get(), 1), 10);
}

TEST_F(DataCacheTest, WithoutACountLimitTheCacheGrowsUntilCleared)
{
    const auto cache = NewCache(1, false, kHour, true);
    for (int64_t key = 0; key < 100; ++key)
        Put(cache.Get(), key, key);
    EXPECT_EQ(cache->GetCount(), 100u);
    EXPECT_EQ(ValueOf(cache.Get(), 0), 0);
    cache->Put(Key(5).Get(), nullptr);
    EXPECT_EQ(ValueOf(cache.Get(), 5), -1);
    EXPECT_EQ(cache->GetCount(), 100u) << "null is a value too";
    cache->Clear();
    EXPECT_EQ(cache->GetCount(), 0u);
}

TEST_F(DataCacheTest, ThreadsShareOneCacheWithinItsLimit)
{
    const auto cache = NewCache(16, true, kHour, true);
    std::vector<std::thread> threads;
    for (int64_t t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int64_t i = 0; i < 1000; ++i) {
                const int64_t key = (i * 7 + t) % 40;
                Put(cache.Get(), key, key);
                const int64_t value = ValueOf(cache.Get(), (key + 3) % 40);
                if (value != -1 && value != (key + 3) % 40)
                    ADD_FAILURE() << "key " << (key + 3) % 40 << " gave " << value;
                if (i % 250 == 0)
                    cache->Purge();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cache->GetCount(), 16u);
}

class DataCacheHolderTest : public DataCacheTest {
protected:
    XZorDataCacheHolder holder_;
};

TEST_F(DataCacheHolderTest, UsersShareTheFirstUsersCacheUntilTheLastRelease)
{
    CZorPtr<IZorDataCache> first;
    CZorPtr<IZorDataCache> second;
    ASSERT_FALSE(holder_.Acquire({kHour, 1, true, true}, first));
    ASSERT_FALSE(holder_.Acquire({kHour, 100, false, false}, second));
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), second.Get()));
    Put(second.Get(), 1, 10);
    Put(second.Get(), 2, 20);
    EXPECT_EQ(ValueOf(first.Get(), 1), -1) << "the first user's count limit of 1 holds";

    EXPECT_FALSE(holder_.Release());
    EXPECT_TRUE(holder_.Release());
    EXPECT_EQ(ValueOf(first.Get(), 2), 20) << "a user's own reference keeps the cache alive";

    CZorPtr<IZorDataCache> fresh;
    ASSERT_FALSE(holder_.Acquire({kHour, 5, true, true}, fresh));
    EXPECT_FALSE(ZorComparable::IsSame(fresh.Get(), first.Get()));
    EXPECT_EQ(ValueOf(fresh.Get(), 2), -1);
    Put(fresh.Get(), 1, 10);
    Put(fresh.Get(), 3, 30);
    EXPECT_EQ(ValueOf(fresh.Get(), 1), 10) << "the new user's parameters are in force";
    EXPECT_TRUE(holder_.Release());
}

TEST_F(DataCacheHolderTest, AReleaseWithoutAUserIsTracedAndAnswersTrue)
{
    ZorTraceCapture capture;
    EXPECT_TRUE(holder_.Release());
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(DataCacheHolderTest, FirstUsersRacingGetOneCache)
{
    constexpr size_t kUsers = 4;
    std::array<CZorPtr<IZorDataCache>, kUsers> caches;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kUsers; ++i) {
        threads.emplace_back([this, &caches, i] {
            EXPECT_FALSE(holder_.Acquire({kHour, 10, true, true}, caches[i]));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 1; i < kUsers; ++i)
        EXPECT_TRUE(ZorComparable::IsSame(caches[0].Get(), caches[i].Get())) << i;
    size_t lastReleases = 0;
    for (size_t i = 0; i < kUsers; ++i)
        lastReleases += holder_.Release() ? 1 : 0;
    EXPECT_EQ(lastReleases, 1u);
}

// A module's holder lives as long as the process; once its last user has
// gone, nothing it made may still count as a live object (a program's exit
// compares the count with the one at its start).
TEST_F(DataCacheTest, AStaticHoldersFirstUseLeavesNothingAliveAfterItsLastRelease)
{
    static constinit XZorDataCacheHolder holder{ZorProcessReference::QuoteCacheHolder};
    const int64_t before = ZorLiveObjectCount();
    {
        CZorPtr<IZorDataCache> cache;
        ASSERT_FALSE(holder.Acquire({kHour, 10, true, true}, cache));
        EXPECT_TRUE(holder.Release());
    }
    EXPECT_EQ(ZorLiveObjectCount(), before);
    EXPECT_EQ(ZorProcessReferenceGet(ZorProcessReference::QuoteCacheHolder), nullptr);
}

} // namespace
