/*
 * Tests the session's item caches. Dependency flags select parts of the context key: 1 the date, 2
 * the symbol, 4 the counter. A cache holds one memo per key text, and changing a selected part
 * re-selects. The 0x8000 bit ties a cache to variable values, whose change discards its memos.
 * Further tests cover stored errors, sharing by structurally equal key objects, the zero cache
 * that keeps nothing, and breaking cycles through the session.
 */
#include "model/Cache/ContextCache.h"
#include "model/Cache/ItemCache.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "model/Session/Session.h"
#include "model/tests/ModelTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace qm_model_test;

class CacheTest : public ModelTest {
protected:
    CacheTest() : model_(Create(u"x = 1;")), session_(SessionOf(model_.Get())) {}

    CZorPtr<IQmcxItemCache> Cache(QmcxDependencyFlags flags, IZorBase* keyObject = nullptr)
    {
        // Caches with equal flags share the default key object "item", so repeated Cache calls
        // reach the same memos.
        if (!keyObject)
            keyObject = key_.Get();
        CZorPtr<IQmcxItemCache> cache;
        model_->GetItemCache(cache, keyObject, flags);
        return cache;
    }
    // The real value a cache shows, -1 for none; fails the test on an error.
    static double Shown(IQmcxItemCache* cache)
    {
        ZorAcEvaluationContext context;
        CZorPtr<IZorBase> value;
        cache->Get(value, context);
        EXPECT_FALSE(context.Failed());
        const auto real = CZorPtr<IZorReal>::Query(value);
        // A missing value and a non-real value both show as -1, which stored test values never
        // use.
        return real ? real->GetValue() : -1;
    }
    static void Store(IQmcxItemCache* cache, double value) { cache->StoreValue(ZorNew<CZorReal>(value)->AsBase()); }

    // The offset is minus five hours in microseconds, the unit dates use here.
    void SetDate(int64_t time) { model_->SetCurrentDate(XZorDate::New(time, -5 * ZorMicrosecondsPerHour).Get()); }
    std::u16string Key(QmcxDependencyFlags flags)
    {
        return std::u16string(XZorString::View(static_cast<CQmcxSession*>(session_.Get())->MakeContextKey(flags)));
    }

    CZorPtr<IQmcxInterface> model_;
    CZorPtr<IQmcxSession> session_;
    CZorPtr<IZorString> key_ = XZorString::Of(u"item");
};

TEST_F(CacheTest, ContextKeysNameWhatTheFlagsSelect)
{
    EXPECT_EQ(Key(1), u"\\A\\");  // no date set yet
    EXPECT_EQ(Key(2), u"\\S\\");
    int64_t offset = 0;
    const int64_t afternoon = Eastern(2024, 3, 5, 16, 0, 0, &offset);
    model_->SetCurrentDate(XZorDate::New(afternoon, offset).Get());
    model_->SetCurrentSymbol(XZorString::Of(u"XYZ").Get());
    model_->SetCounter(12);
    // Flags 7 = 1 | 2 | 4 give the date, symbol and counter parts in that order, each ending in
    // its letter and a backslash.
    EXPECT_EQ(Key(7), u"\\2024-03-05T16:00:00.000A\\XYZS\\12D\\");
    EXPECT_EQ(Key(0), u"\\");
    // The 0x8000 bit adds no text to the key; variable changes act by discarding memos instead.
    EXPECT_EQ(Key(0x8000), u"\\");
    EXPECT_EQ(Key(0x8004), u"\\12D\\");
    // The date's own offset makes the local time.
    model_->SetCurrentDate(XZorDate::New(afternoon, 0).Get());
    // The same instant at offset 0 instead of -5 h: 16:00 + 5 h = 21:00.
    EXPECT_EQ(Key(1), u"\\2024-03-05T21:00:00.000A\\");
    // A date the placeholder cannot give leaves the part empty.
    CZorPtr<IZorAcDateProxy> proxy;
    session_->GetDateProxy(proxy);
    proxy->SetError(ZorRcNew(0x1, ZorErrBadData).Get());
    EXPECT_EQ(Key(1), u"\\A\\");
    // Only the low 32 bits of the counter count.
    model_->SetCounter((uint64_t{1} << 32) + 12);
    // 2^32 + 12 keeps only its low 32 bits, which are 12.
    EXPECT_EQ(Key(4), u"\\12D\\");
}

TEST_F(CacheTest, MemosOfEarlierDatesAreFoundAgain)
{
    const int64_t a = Eastern(2024, 3, 5, 16);
    const int64_t b = Eastern(2024, 3, 6, 16);
    SetDate(a);
    const auto byDate = Cache(1);
    const auto bySymbol = Cache(2);
    Store(byDate.Get(), 1);
    Store(bySymbol.Get(), 2);
    SetDate(a);
    EXPECT_EQ(Shown(byDate.Get()), 1);
    SetDate(b);
    // Date b has no memo yet, so the cache shows none.
    EXPECT_EQ(Shown(byDate.Get()), -1);
    EXPECT_EQ(Shown(bySymbol.Get()), 2);  // the date is no part of its context
    Store(byDate.Get(), 3);
    SetDate(a);
    EXPECT_EQ(Shown(byDate.Get()), 1);
    // Less than a millisecond apart is the same context.
    SetDate(a + 999);
    EXPECT_EQ(Shown(byDate.Get()), 1);
    SetDate(b);
    EXPECT_EQ(Shown(byDate.Get()), 3);
}

TEST_F(CacheTest, EachChangeReKeysOnlyTheCachesThatDependOnIt)
{
    struct Row {
        QmcxDependencyFlags flags;
        bool followsCounter;
        bool clearedByVariables;
    } rows[] = {
        {0, false, false},     {1, false, false},     {2, false, false},      {4, true, false},
        {5, true, false},      {0x8000, false, true}, {0x8001, false, true},  {0x8006, true, true},
    };
    // Each cache stores its own flags as its value, so a shown value tells which memo was found.
    model_->SetCounter(1);
    for (const auto& row : rows)
        Store(Cache(row.flags).Get(), static_cast<double>(row.flags));

    model_->SetCounter(2);
    for (const auto& row : rows)
        EXPECT_EQ(Shown(Cache(row.flags).Get()), row.followsCounter ? -1.0 : row.flags) << row.flags;
    // 2^32 further on is the same counter for the caches.
    model_->SetCounter((uint64_t{1} << 32) + 1);
    for (const auto& row : rows)
        EXPECT_EQ(Shown(Cache(row.flags).Get()), row.flags) << row.flags;

    // New variable values, even for no declared variable, discard the
    // variables' memos for good: going back to the old counter finds nothing.
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    b->Set(XZorString::Of(u"undeclared").Get(), ZorNew<CZorReal>(1)->AsBase());
    CZorPtr<IZorObjectMap> values;
    XZorObjectMap::Freeze(b, values);
    model_->SetRealVariableValues(values.Get());
    // Returning to counter 1 finds the memos again except in caches with the 0x8000 bit.
    model_->SetCounter(1);
    for (const auto& row : rows)
        EXPECT_EQ(Shown(Cache(row.flags).Get()), row.clearedByVariables ? -1.0 : row.flags) << row.flags;

    // The runtime's own invalidation works the same way.
    Store(Cache(0x8000).Get(), 9);
    // Invalidating with 0x8004 empties the variable-dependent cache, yet the flag-4 cache still
    // shows its memo of 4.
    model_->InvalidateCaches(0x8004);
    EXPECT_EQ(Shown(Cache(0x8000).Get()), -1);
    EXPECT_EQ(Shown(Cache(4).Get()), 4);
}

TEST_F(CacheTest, AStoredErrorComesBackThroughTheContextUntilAValueReplacesIt)
{
    const auto cache = Cache(1);
    cache->StoreError(ZorRcNew(0xe1, ZorErrBadData).Get());
    ZorAcEvaluationContext context;
    // The earlier error 0xe2 in the context is replaced by the stored one, and the stale value is
    // cleared.
    context.SetError(ZorRcNew(0xe2, ZorErrInvalidCall).Get());
    CZorPtr<IZorBase> value = XZorString::Of(u"stale");
    cache->Get(value, context);
    EXPECT_FALSE(value);
    ASSERT_TRUE(context.Failed());
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(context.Error())->GetSiteId(), 0xe1u);

    // Re-selected from the memo, then replaced by a value.
    SetDate(Eastern(2024, 3, 5, 16));
    context.Clear();
    cache->Get(value, context);
    EXPECT_FALSE(context.Failed());
    cache->StoreError(ZorRcNew(0xe3, ZorErrBadData).Get());
    // Moving away and back re-selects the memo for the first date, which now holds the 0xe3 error.
    SetDate(Eastern(2024, 3, 6, 16));
    SetDate(Eastern(2024, 3, 5, 16));
    cache->Get(value, context);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(context.TakeError())->GetSiteId(), 0xe3u);
    Store(cache.Get(), 5);
    SetDate(Eastern(2024, 3, 6, 16));
    SetDate(Eastern(2024, 3, 5, 16));
    EXPECT_EQ(Shown(cache.Get()), 5);
}

TEST_F(CacheTest, KeyObjectsShareACacheWhenTheyAreStructurallyEqual)
{
    const auto keyObject = [](int64_t tag) {
        XZorArray::Builder b;
        XZorArray::New(b);
        XZorArray::Append(b, ZorNew<CZorInteger>(tag)->AsBase());
        XZorArray::Append(b, XZorString::Of(u"IBM").Get());
        CZorPtr<IZorArray> out;
        XZorArray::Freeze(b, out);
        return out;
    };
    // Arrays with equal contents key one cache. A different tag, or flags 3 instead of 2, gives
    // another cache.
    const auto first = Cache(2, keyObject(7).Get());
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), Cache(2, keyObject(7).Get()).Get()));
    EXPECT_FALSE(ZorComparable::IsSame(first.Get(), Cache(2, keyObject(8).Get()).Get()));
    EXPECT_FALSE(ZorComparable::IsSame(first.Get(), Cache(3, keyObject(7).Get()).Get()));

    // Without a key object every request is a cache of its own, re-keyed
    // with the rest.
    CZorPtr<IQmcxItemCache> anonymous;
    session_->GetItemCache(anonymous, nullptr, 2);
    CZorPtr<IQmcxItemCache> again;
    session_->GetItemCache(again, nullptr, 2);
    EXPECT_FALSE(ZorComparable::IsSame(anonymous.Get(), again.Get()));
    Store(anonymous.Get(), 1);
    // The anonymous cache still depends on the symbol: a new symbol hides its memo, and clearing
    // the symbol restores it.
    model_->SetCurrentSymbol(XZorString::Of(u"IBM").Get());
    EXPECT_EQ(Shown(anonymous.Get()), -1);
    model_->SetCurrentSymbol(nullptr);
    EXPECT_EQ(Shown(anonymous.Get()), 1);
}

TEST_F(CacheTest, DateSymbolAndVariablesTogetherKeepNothing)
{
    // Each flag set includes 1, 2 and 0x8000, which yields the zero cache: it drops values and
    // errors alike, and each request gets a new instance.
    for (const QmcxDependencyFlags flags : {0x8003u, 0x8007u, 0xffffu}) {
        const auto cache = Cache(flags);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(cache)->GetClassId(), CQmcxZeroItemCache::kClassId);
        Store(cache.Get(), 1);
        cache->StoreError(ZorRcNew(0xe1, ZorErrBadData).Get());
        ZorAcEvaluationContext context;
        CZorPtr<IZorBase> value;
        cache->Get(value, context);
        EXPECT_FALSE(value);
        EXPECT_FALSE(context.Failed());
        EXPECT_FALSE(ZorComparable::IsSame(cache.Get(), Cache(flags).Get()));
    }
}

TEST_F(CacheTest, MemosThatHoldTheSessionGoWithTheModel)
{
    const int64_t live = ZorLiveObjectCount();
    {
        // A procedure over the session, memoized in that session's cache
        // under itself: a circle that the model's release must break.
        const auto model = Create(u"x = 1;");
        CZorPtr<IZorAcOperator> procedure;
        ASSERT_EQ(CZorPtr<IZorAcClass>::Query(LookUp(model.Get(), u"Optimization"))
                      ->GetMember(XZorString::Of(u"Variable").Get(), procedure),
                  0u);
        CZorPtr<IQmcxItemCache> cache;
        // The procedure is both the key and the stored value, so the memo refers back to the
        // session that owns the cache.
        model->GetItemCache(cache, procedure.Get(), 0);
        cache->StoreValue(procedure.Get());
    }
    // An equal count shows the model, session and procedure were all freed.
    EXPECT_EQ(ZorLiveObjectCount(), live);
}

TEST_F(CacheTest, AnItemCacheOfItsOwnKnowsContextsByTheirText)
{
    const auto cache = ZorNew<CQmcxItemCache>();
    {
        ZorTraceCapture traces;
        // Before any SelectKey there is no key to store under, so the value is dropped and one
        // trace line is written.
        Store(cache.Get(), 1);  // no context yet: nothing to store it under
        EXPECT_EQ(traces.Count(), 1u);
    }
    cache->SelectKey(XZorString::Of(u"\\a\\").Get());
    EXPECT_EQ(Shown(cache.Get()), -1);
    Store(cache.Get(), 2);
    cache->SelectKey(XZorString::Of(u"\\b\\").Get());
    EXPECT_EQ(Shown(cache.Get()), -1);
    cache->SelectKey(XZorString::Of(u"\\a\\").Get());
    EXPECT_EQ(Shown(cache.Get()), 2);
    cache->Clear();
    cache->SelectKey(XZorString::Of(u"\\a\\").Get());
    EXPECT_EQ(Shown(cache.Get()), -1);
}

} // namespace
