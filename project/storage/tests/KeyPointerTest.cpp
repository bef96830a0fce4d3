/*
 * Tests CZorStxKeyPointer<T>::Get, which reads the object a storage key holds and answers it only
 * as the requested interface. Each test creates a storage, makes keys with NewKey, sets objects
 * with SetObject and counts traces under a ZorTraceCapture, then clears the storage. Get is used
 * in three forms: one fills an output pointer, one returns the pointer, and one also takes a
 * ZorKeyTrace choice of which lookups to trace.
 */
#include "project/storage/Key/KeyPointer.h"
#include "project/storage/Storage/Storage.h"

#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing but the leak check of its base.
class KeyPointerTest : public ZorLeakCheckTest {};

} // namespace

TEST_F(KeyPointerTest, GivesTheKeysObjectOnlyAsTheKindAskedFor)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> key;
    ASSERT_FALSE(storage->NewKey(key));
    const auto text = XZorString::Of(u"held");
    ASSERT_FALSE(key->SetObject(text.Get()));

    CZorPtr<IZorString> asString;
    CZorStxKeyPointer<IZorString>::Get(key.Get(), asString);
    EXPECT_EQ(asString.Get(), text.Get());
    // Both forms give the very object that was set, compared by pointer.
    EXPECT_EQ(CZorStxKeyPointer<IZorString>::Get(key.Get()).Get(), text.Get());

    // Another kind is no failure and leaves no trace: callers probe kinds.
    ZorTraceCapture traces;
    // Starts non-empty, so the check shows that a kind mismatch empties the output.
    auto asInteger = CZorPtr<IZorInteger>(static_cast<IZorIntegerV*>(ZorNew<CZorInteger>(3).Get()));
    CZorStxKeyPointer<IZorInteger>::Get(key.Get(), asInteger);
    EXPECT_FALSE(asInteger);
    EXPECT_EQ(traces.Count(), 0u);

    // An empty key and no key are traced.
    ASSERT_FALSE(key->SetObject(nullptr));
    CZorStxKeyPointer<IZorString>::Get(key.Get(), asString);
    EXPECT_FALSE(asString);
    EXPECT_EQ(traces.Count(), 1u);
    // Refilled, so emptying by the null-key lookup is visible.
    asString = text;
    CZorStxKeyPointer<IZorString>::Get(nullptr, asString);
    EXPECT_FALSE(asString);
    EXPECT_EQ(traces.Count(), 2u);
    EXPECT_FALSE(CZorStxKeyPointer<IZorString>::Get(nullptr));
    EXPECT_EQ(traces.Count(), 3u);
    storage->Clear();
}

// Each choice traces exactly the lookups it names: an absent key, an empty
// key, and never a key that holds an object of another kind.
TEST_F(KeyPointerTest, TraceChoiceNamesWhichMissingObjectsAreTraced)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> empty;
    ASSERT_FALSE(storage->NewKey(empty));
    CZorPtr<IZorStnKey> other;
    ASSERT_FALSE(storage->NewKey(other));
    ASSERT_FALSE(other->SetObject(XZorString::Of(u"held").Get()));

    struct Case {
        ZorKeyTrace trace;
        size_t absent;
        size_t emptyKey;
    };
    // kMissing traces both an absent and an empty key, kEmptyKey only the empty key, and kNone
    // neither.
    const Case cases[] = {
        {ZorKeyTrace::kMissing, 1, 1},
        {ZorKeyTrace::kEmptyKey, 0, 1},
        {ZorKeyTrace::kNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.trace));
        ZorTraceCapture traces;
        EXPECT_FALSE(CZorStxKeyPointer<IZorInteger>::Get(nullptr, c.trace));
        EXPECT_EQ(traces.Count(), c.absent);
        // Cleared between lookups, so each count belongs to exactly one lookup.
        traces.Clear();
        EXPECT_FALSE(CZorStxKeyPointer<IZorInteger>::Get(empty.Get(), c.trace));
        EXPECT_EQ(traces.Count(), c.emptyKey);
        traces.Clear();
        // A key holding a string, read as an integer, is never traced under any choice.
        EXPECT_FALSE(CZorStxKeyPointer<IZorInteger>::Get(other.Get(), c.trace));
        EXPECT_EQ(traces.Count(), 0u);
    }
    storage->Clear();
}
