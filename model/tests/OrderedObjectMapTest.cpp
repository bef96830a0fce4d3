/*
 * Checks that CQmcxOrderedObjectMap hands entries to its cursor in the order their keys were first
 * set, not in hash order. Each test owns a fresh map. Walk drains a new cursor into key=value
 * strings, so every check sees the whole order at once.
 */
#include "model/Session/OrderedObjectMap.h"

#include "model/tests/ModelTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qm_model_test;

class OrderedObjectMapTest : public ZorLeakCheckTest {
protected:
    // "key=value" for every entry, in the cursor's order; a null key is "-".
    std::vector<std::u16string> Walk()
    {
        std::vector<std::u16string> out;
        CZorPtr<IZorObjectMapCursor> cursor;
        map_->NewCursor(cursor);
        while (cursor->Next()) {
            CZorPtr<IZorBase> key;
            CZorPtr<IZorBase> value;
            cursor->GetKey(key);
            cursor->GetValue(value);
            const auto k = CZorPtr<IZorString>::Query(key);
            out.push_back((k ? std::u16string(XZorString::View(k)) : u"-") + u"=" +
                          std::u16string(XZorString::View(CZorPtr<IZorString>::Query(value))));
        }
        return out;
    }
    bool Set(IZorBase* key, std::u16string_view value) { return map_->Set(key, XZorString::Of(value).Get()); }

    const CZorPtr<CQmcxOrderedObjectMap> map_ = ZorNew<CQmcxOrderedObjectMap>();
};

TEST_F(OrderedObjectMapTest, EntriesKeepTheOrderTheirKeysCameIn)
{
    // Keys whose hashes would order them otherwise.
    for (const char16_t* key : {u"zeta", u"alpha", u"mu", u"beta"})
        EXPECT_TRUE(Set(XZorString::Of(key).Get(), key));
    EXPECT_TRUE(Set(nullptr, u"none"));
    // Replacing a value answers false and keeps the key in its slot, second here.
    EXPECT_FALSE(Set(XZorString::Of(u"alpha").Get(), u"ALPHA"));
    EXPECT_EQ(Walk(), (std::vector<std::u16string>{u"zeta=zeta", u"alpha=ALPHA", u"mu=mu", u"beta=beta", u"-=none"}));

    EXPECT_TRUE(map_->Remove(XZorString::Of(u"mu").Get()));
    EXPECT_FALSE(map_->Remove(XZorString::Of(u"mu").Get()));
    // A removed key that is set again counts as new and moves to the end.
    EXPECT_TRUE(Set(XZorString::Of(u"mu").Get(), u"again"));
    EXPECT_EQ(Walk(), (std::vector<std::u16string>{u"zeta=zeta", u"alpha=ALPHA", u"beta=beta", u"-=none", u"mu=again"}));

    CZorPtr<IZorBase> value;
    bool found = false;
    map_->Get(value, XZorString::Of(u"beta").Get(), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(XZorString::View(CZorPtr<IZorString>::Query(value)), u"beta");
    // A missing key sets found to false and resets value, which still held beta, to null.
    map_->Get(value, XZorString::Of(u"gamma").Get(), &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(value);
    EXPECT_EQ(map_->GetCount(), 5u);
    map_->Clear();
    EXPECT_TRUE(Walk().empty());
}

TEST_F(OrderedObjectMapTest, ACursorOffAnEntryAnswersNull)
{
    Set(XZorString::Of(u"a").Get(), u"1");
    CZorPtr<IZorObjectMapCursor> cursor;
    map_->NewCursor(cursor);
    ZorTraceCapture traces;
    // The key starts non-null so the read before the first Next is seen to clear it. That read and
    // the value read after the end are the two traced misuses, and Reset starts over at the first
    // entry.
    CZorPtr<IZorBase> key = XZorString::Of(u"stale");
    cursor->GetKey(key);
    EXPECT_FALSE(key);
    EXPECT_TRUE(cursor->Next());
    EXPECT_FALSE(cursor->Next());
    EXPECT_FALSE(cursor->Next());
    cursor->GetValue(key);
    EXPECT_FALSE(key);
    EXPECT_EQ(traces.Count(), 2u);
    cursor->Reset();
    EXPECT_TRUE(cursor->Next());
    cursor->GetKey(key);
    EXPECT_EQ(XZorString::View(CZorPtr<IZorString>::Query(key)), u"a");
}

} // namespace
