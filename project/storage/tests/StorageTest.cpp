/*
 * Tests a storage's key lifecycle: ids from a counter and then from random draws, detaching and
 * reattaching keys, the root key, key text and ordering, clearing, and the key collector that
 * undoes keys not yet committed. StorageWith builds a store straight from its constructor with
 * chosen ids, a chosen counter and a fixed generator, so that id collisions and draws can be set
 * up exactly. The other helpers wrap the store's calls and fail the test on an error return. Every
 * fixture is a leak check, so tests that build cycles between keys and their objects also show
 * that Clear, the store's release or the collector's release breaks them.
 */
#include "project/storage/Key/Key.h"
#include "project/storage/Key/KeyCollector.h"
#include "project/storage/Storage/Storage.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {


// Hands out the given values in turn, then the last one for ever.
class CFixedGenerator final : public CZorBaseImpl<CZorObject, IZorRandomGenerator> {
public:
    // A class of its own, so that its last release does not trace.
    uint64_t GetClassId() override { return 0x508264202e288b0b; }
    // values must hold at least one entry; {11, 40, 11} gives 11, 40, 11, 11 and so on.
    explicit CFixedGenerator(std::vector<uint64_t> values) : values_(std::move(values)) {}

    uint64_t Next64() override
    {
        // Every call is counted, repeats included, for tests that check how many draws an id
        // search took.
        ++draws_;
        const uint64_t value = values_[next_];
        if (next_ + 1 < values_.size())
            ++next_;
        return value;
    }
    double NextUniform() override { return 0.0; }
    uint64_t Draws() const { return draws_; }

private:
    ~CFixedGenerator() override = default;

    std::vector<uint64_t> values_;
    size_t next_ = 0;
    uint64_t draws_ = 0;
};

// A store as a stream would give it: keys with the given ids, a counter at
// nextKeyId and random ids from a fixed list.
CZorPtr<IZorStnStorage> StorageWith(const std::vector<uint64_t>& ids, uint64_t nextKeyId,
                                    CZorPtr<CFixedGenerator> generator)
{
    // The keys are made directly with their ids and put in the map without NewKey, so a test can
    // take ids the counter will meet, or leave out the root.
    XZorIntegerMapV::Builder map;
    XZorIntegerMapV::New(map);
    for (const uint64_t id : ids) {
        const auto key = ZorNew<CZorStnKey>(id);
        map->Set(id, static_cast<IZorStnKey*>(key.Get()));
    }
    CZorPtr<IZorIntegerMapV> keys;
    XZorIntegerMapV::Freeze(map, keys);
    // The identity has 8 words, as a store from ZorStnCreateStorage reports.
    XZorBlockInteger::Builder identity;
    XZorBlockInteger::New(identity, 8);
    CZorPtr<IZorBlockInteger> frozen;
    XZorBlockInteger::Freeze(identity, frozen);
    return CZorPtr<IZorStnStorage>(
        ZorNew<CZorStnStorage>(std::move(keys), nextKeyId, std::move(frozen), std::move(generator)));
}

CZorPtr<IZorStnStorage> StnNewStorage()
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    return storage;
}

CZorPtr<IZorStnKey> StnNewKey(IZorStnStorage& storage)
{
    CZorPtr<IZorStnKey> key;
    // On failure the message carries the return code's text.
    const auto rc = storage.NewKey(key);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    return key;
}

CZorPtr<IZorStnKey> StnFind(IZorStnStorage& storage, uint64_t id)
{
    CZorPtr<IZorStnKey> key;
    storage.FindKey(key, id);
    return key;
}

CZorPtr<IZorBase> StnObjectOf(IZorStnKey& key)
{
    CZorPtr<IZorBase> object;
    EXPECT_FALSE(key.GetObject(object));
    return object;
}

CZorPtr<IZorBase> StnInteger(int64_t value)
{
    return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
}

// The key's text, which FindKeyByText turns back into the same key.
std::u16string ZorRcTextUtf8(IZorStnKey& key)
{
    CZorPtr<IZorString> text;
    key.ToText(text);
    return std::u16string(XZorString::View(text));
}

// An array object, so that an object can refer to keys the way stored records do.
CZorPtr<IZorBase> StnArrayOf(std::vector<IZorBase*> elements)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        b->Set(i, elements[i]);
    CZorPtr<IZorArray> array;
    XZorArray::Freeze(b, array);
    return CZorPtr<IZorBase>(array.Get());
}

class StorageTest : public ZorLeakCheckTest {};

// A new store has root 1 and a counter from 11, and the 8-word identities of two new stores
// differ.
TEST_F(StorageTest, NewStoreHasOnlyTheRootAndCountsNewIdsFromEleven)
{
    const auto storage = StnNewStorage();
    EXPECT_EQ(storage->GetKeyCount(), 1u);
    CZorPtr<IZorStnKey> root;
    EXPECT_FALSE(storage->GetRootKey(root));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetId(), 1u);
    EXPECT_TRUE(ZorComparable::IsSame(root.Get(), StnFind(*storage, 1).Get()));

    EXPECT_EQ(StnNewKey(*storage)->GetId(), 11u);
    EXPECT_EQ(StnNewKey(*storage)->GetId(), 12u);
    EXPECT_EQ(storage->GetKeyCount(), 3u);

    CZorPtr<IZorBlockInteger> identity;
    storage->GetIdentity(identity);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->GetCount(), 8u);
    CZorPtr<IZorBlockInteger> otherIdentity;
    StnNewStorage()->GetIdentity(otherIdentity);
    EXPECT_NE(ZorComparable::Compare(identity.Get(), otherIdentity.Get()), 0);
}

TEST_F(StorageTest, StoreAndKeyAnswerBothOfTheirInterfaceIds)
{
    const auto storage = StnNewStorage();
    // For both the store and the key, either interface id yields the same pointer.
    EXPECT_EQ(storage->QueryInterface(IZorStxStorage::kIid), storage->QueryInterface(IZorStnStorage::kIid));
    EXPECT_TRUE(storage->QueryInterface(IZorDataStreamable::kIid));
    const auto key = StnNewKey(*storage);
    EXPECT_EQ(key->QueryInterface(IZorStxKey::kIid), key->QueryInterface(IZorStnKey::kIid));
    EXPECT_TRUE(key->QueryInterface(IZorDataStreamable::kIid));
}

// name labels the case, key makes the key to detach in the given store, and site is the code the
// refusal must report.
struct DetachRow {
    const char* name;
    CZorPtr<IZorBase> (*key)(IZorStnStorage&);
    uint64_t site;
};

class StorageDetachTest : public ZorLeakCheckParamTest<DetachRow> {};

TEST_P(StorageDetachTest, RefusedDetachChangesNothing)
{
    const DetachRow& row = GetParam();
    const auto storage = StnNewStorage();
    const auto kept = StnNewKey(*storage);
    const auto key = row.key(*storage);

    // The refusal is traced, and the store still has the root, still attached, and the kept key.
    ZorTraceCapture trace;
    EXPECT_TRUE(FailedWith(storage->DetachKey(key.Get()), row.site, ZorErrInvalidCall, 0));
    EXPECT_GE(trace.Count(), 1u);
    EXPECT_EQ(storage->GetKeyCount(), 2u);
    EXPECT_TRUE(StnFind(*storage, 1));
    EXPECT_FALSE(StnFind(*storage, 1)->IsDetached());
    EXPECT_TRUE(StnFind(*storage, kept->GetId()));
}

INSTANTIATE_TEST_SUITE_P(
    StorageRefused, StorageDetachTest,
    ::testing::Values(
        DetachRow{"Root", [](IZorStnStorage& s) { return CZorPtr<IZorBase>(StnFind(s, 1).Get()); }, 0xa1ed43950a652643},
        DetachRow{"NotAKey", [](IZorStnStorage&) { return StnInteger(11); }, 0xdb07d4e6834500c4},
        DetachRow{"MarkerId",
                  [](IZorStnStorage&) {
                      // A key made outside any store with the marker id, which counts as detached
                      // from the start.
                      return CZorPtr<IZorBase>(static_cast<IZorStnKey*>(ZorNew<CZorStnKey>(ZorStnDetachedKeyId).Get()));
                  },
                  0x54cbb7718ac7b111}),
    [](const auto& info) { return std::string(info.param.name); });

// A null key is traced but is not an error, and nothing changes.
TEST_F(StorageTest, DetachingNothingIsTracedAndSucceeds)
{
    const auto storage = StnNewStorage();
    ZorTraceCapture trace;
    EXPECT_FALSE(storage->DetachKey(nullptr));
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(storage->GetKeyCount(), 1u);
}

// Detaching removes id 11 from the store, but the key keeps its object; Reattach puts the same key
// back under 11.
TEST_F(StorageTest, DetachedKeyKeepsItsObjectAndComesBackUnderItsId)
{
    const auto storage = StnNewStorage();
    const auto key = StnNewKey(*storage);
    ASSERT_EQ(key->GetId(), 11u);
    const auto object = StnInteger(42);
    EXPECT_FALSE(key->SetObject(object.Get()));

    EXPECT_FALSE(storage->DetachKey(key.Get()));
    EXPECT_EQ(storage->GetKeyCount(), 1u);
    EXPECT_FALSE(StnFind(*storage, 11));
    EXPECT_TRUE(key->IsDetached());

    EXPECT_FALSE(key->Reattach());
    EXPECT_FALSE(key->IsDetached());
    EXPECT_EQ(storage->GetKeyCount(), 2u);
    const auto found = StnFind(*storage, 11);
    EXPECT_TRUE(ZorComparable::IsSame(found.Get(), key.Get()));
    EXPECT_TRUE(ZorComparable::IsSame(StnObjectOf(*found).Get(), object.Get()));

    // A key that is not detached has nowhere to go back to.
    ZorTraceCapture trace;
    // This returns no error, only a trace.
    EXPECT_FALSE(key->Reattach());
    EXPECT_EQ(trace.Count(), 1u);
}

TEST_F(StorageTest, DetachedIdStaysReservedUntilTheKeyDies)
{
    // The counter is used up, so every new id is a draw: 11 first, then 40.
    const auto generator = ZorNew<CFixedGenerator>(std::vector<uint64_t>{11, 40, 11});
    // A store with the root and key 11, and the counter at its limit, so each NewKey draws.
    const auto storage = StorageWith({1, 11}, CZorStnStorage::kCounterLimit, generator);
    auto detached = StnFind(*storage, 11);
    EXPECT_FALSE(storage->DetachKey(detached.Get()));

    // The first draw, 11, still belongs to the detached key and is passed over, so the second
    // draw, 40, is used.
    EXPECT_EQ(StnNewKey(*storage)->GetId(), 40u);
    detached.Reset();
    // The id came free when the detached key died.
    EXPECT_EQ(StnNewKey(*storage)->GetId(), 11u);
}

// ids are the keys present, nextKeyId the counter, draws the generator's values, expected the ids
// of successive NewKey calls, and traced whether any trace is expected.
struct NewKeyRow {
    const char* name;
    std::vector<uint64_t> ids;
    uint64_t nextKeyId;
    std::vector<uint64_t> draws;
    std::vector<uint64_t> expected;
    bool traced;
};

class StorageNewKeyTest : public ZorLeakCheckParamTest<NewKeyRow> {};

TEST_P(StorageNewKeyTest, IdsComeFromTheCounterThenFromDraws)
{
    const NewKeyRow& row = GetParam();
    const auto storage = StorageWith(row.ids, row.nextKeyId, ZorNew<CFixedGenerator>(row.draws));
    ZorTraceCapture trace;
    for (const uint64_t expected : row.expected)
        EXPECT_EQ(StnNewKey(*storage)->GetId(), expected);
    EXPECT_EQ(trace.Count() > 0, row.traced);
}

// ReservedDrawsSkipped: with the counter used up, the draws 0 and the marker are passed over and 1
// is held by the root, all without a trace, so 77 is the first id. CounterBelowLimit: the counter
// gives its last value, limit minus one, which the row expects to be 0xdfffffffffffffff, and then
// draws take over. CounterSkipsMarker: a counter standing on the marker gives that call a draw,
// 900, and the next call gets the marker plus one.
INSTANTIATE_TEST_SUITE_P(
    StorageIds, StorageNewKeyTest,
    ::testing::Values(
        // A counter id that is taken is traced, and the counter moves on
        // without being rolled back, so it meets the random 12 later.
        NewKeyRow{"CounterCollides", {1, 11}, 11, {11, 12, 500}, {12, 500}, true},
        NewKeyRow{"ReservedDrawsSkipped",
                  {1},
                  CZorStnStorage::kCounterLimit,
                  {0, 1, ZorStnDetachedKeyId, 1, 77},
                  {77},
                  false},
        NewKeyRow{"CounterBelowLimit", {1}, CZorStnStorage::kCounterLimit - 1, {900}, {0xdfffffffffffffff, 900}, false},
        NewKeyRow{"CounterSkipsMarker", {1}, ZorStnDetachedKeyId, {900}, {900, ZorStnDetachedKeyId + 1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, NoFreeIdAfterAMillionCollisions)
{
    // Every draw is 5, which is taken, so the store gives up with no free key after 1,000,002
    // draws and adds nothing.
    const auto generator = ZorNew<CFixedGenerator>(std::vector<uint64_t>{5});
    const auto storage = StorageWith({1, 5}, CZorStnStorage::kCounterLimit, generator);
    ZorTraceCapture trace;
    CZorPtr<IZorStnKey> key;
    EXPECT_TRUE(FailedWith(storage->NewKey(key), 0xcb854fe51a8bac21, ZorStnErrNoFreeKey, 0));
    EXPECT_FALSE(key);
    EXPECT_EQ(generator->Draws(), 1000002u);
    // Once at the thousandth attempt; collisions past the counter are normal.
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(storage->GetKeyCount(), 2u);
}

TEST_F(StorageTest, MissingRootIsMadeAgainOnRequest)
{
    // The map has no key 1, so GetRootKey makes one under id 1 and traces once, and the store then
    // has 2 keys.
    const auto storage = StorageWith({11}, 12, ZorNew<CFixedGenerator>(std::vector<uint64_t>{7}));
    ZorTraceCapture trace;
    CZorPtr<IZorStnKey> root;
    EXPECT_FALSE(storage->GetRootKey(root));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetId(), 1u);
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(storage->GetKeyCount(), 2u);
    EXPECT_TRUE(ZorComparable::IsSame(StnFind(*storage, 1).Get(), root.Get()));
}

TEST_F(StorageTest, KeyTextFindsTheKeyAgainOverTheWholeIdRange)
{
    // The smallest id, the largest, and one with only the top bit set check that text round-trips
    // as unsigned.
    const std::vector<uint64_t> ids = {1, 11, uint64_t{1} << 63, UINT64_MAX};
    const auto storage = StorageWith(ids, 12, ZorNew<CFixedGenerator>(std::vector<uint64_t>{7}));
    for (const uint64_t id : ids) {
        const auto key = StnFind(*storage, id);
        ASSERT_TRUE(key);
        const std::u16string text = ZorRcTextUtf8(*key);
        CZorPtr<IZorStnKey> found;
        storage->FindKeyByText(found, text.c_str());
        EXPECT_TRUE(ZorComparable::IsSame(found.Get(), key.Get())) << id;
    }
    // 2^63 is written as its unsigned decimal digits.
    EXPECT_EQ(ZorRcTextUtf8(*StnFind(*storage, uint64_t{1} << 63)), u"9223372036854775808");

    // A row gives the text, whether a key should be found, and its id when found. 12 is no key in
    // this store, so a well-formed number can still find nothing.
    struct TextRow {
        const char16_t* text;
        bool found;
        uint64_t id;
    };
    // Read as a signed decimal number: blanks and a sign lead, anything after
    // the digits is ignored, and the value wraps into the id's bit pattern.
    for (const TextRow& row : {TextRow{u"abc", false, 0}, TextRow{u"", false, 0}, TextRow{u"12", false, 0},
                               TextRow{u" \t11xyz", true, 11}, TextRow{u"+11", true, 11},
                               TextRow{u"-1", true, UINT64_MAX}, TextRow{u"- 1", false, 0}}) {
        CZorPtr<IZorStnKey> found;
        storage->FindKeyByText(found, row.text);
        EXPECT_EQ(static_cast<bool>(found), row.found) << zor::platform::Utf16ToUtf8(row.text);
        if (found && row.found) {
            EXPECT_EQ(found->GetId(), row.id);
        }
    }
    CZorPtr<IZorStnKey> none;
    // A null text finds nothing.
    storage->FindKeyByText(none, nullptr);
    EXPECT_FALSE(none);
}

TEST_F(StorageTest, KeysOrderAndHashByUnsignedId)
{
    const auto low = ZorNew<CZorStnKey>(11);
    const auto high = ZorNew<CZorStnKey>(uint64_t{1} << 63);
    const auto twin = ZorNew<CZorStnKey>(11);
    // 2^63 sorts after 11, so the comparison is unsigned, and the hash is the id itself.
    EXPECT_LT(ZorComparable::Compare(static_cast<IZorStnKey*>(low.Get()), static_cast<IZorStnKey*>(high.Get())), 0);
    EXPECT_EQ(ZorComparable::Compare(static_cast<IZorStnKey*>(low.Get()), static_cast<IZorStnKey*>(twin.Get())), 0);
    EXPECT_EQ(high->Hash(), uint64_t{1} << 63);
    // A key made with the marker id counts as detached from the start.
    EXPECT_FALSE(low->IsDetached());
    EXPECT_TRUE(ZorNew<CZorStnKey>(ZorStnDetachedKeyId)->IsDetached());
}

TEST_F(StorageTest, ClearEmptiesKeysAndSilencesForgottenIds)
{
    const auto storage = StnNewStorage();
    const auto first = StnNewKey(*storage);
    const auto second = StnNewKey(*storage);
    // Objects that refer to their own and each other's keys: a cycle that
    // only Clear breaks (the leak check would see it otherwise).
    EXPECT_FALSE(first->SetObject(StnArrayOf({first.Get(), second.Get()}).Get()));
    EXPECT_FALSE(second->SetObject(StnArrayOf({first.Get()}).Get()));
    // Key 13 holds 3 and is then detached.
    auto detached = StnNewKey(*storage);
    EXPECT_FALSE(detached->SetObject(StnInteger(3).Get()));
    EXPECT_FALSE(storage->DetachKey(detached.Get()));

    {
        ZorTraceCapture trace;
        storage->ForgetDetachedId(999);
        EXPECT_EQ(trace.Count(), 1u) << "an unknown id is traced while the store is in use";
    }

    // Clear leaves no keys and empties the objects of the keys the test still holds, which breaks
    // their cycle.
    storage->Clear();
    EXPECT_EQ(storage->GetKeyCount(), 0u);
    EXPECT_FALSE(StnObjectOf(*first));
    EXPECT_FALSE(StnObjectOf(*second));

    // After Clear, forgetting an unknown id and releasing the detached key both trace nothing.
    ZorTraceCapture trace;
    storage->ForgetDetachedId(999);
    detached.Reset();
    EXPECT_EQ(trace.Count(), 0u);
}

TEST_F(StorageTest, ReleasedStoreTakesItsKeyCyclesAlong)
{
    const auto storage = StnNewStorage();
    const auto key = StnNewKey(*storage);
    EXPECT_FALSE(key->SetObject(StnArrayOf({key.Get()}).Get()));
    CZorPtr<IZorStnKey> root;
    EXPECT_FALSE(storage->GetRootKey(root));
    EXPECT_FALSE(root->SetObject(StnArrayOf({key.Get(), root.Get()}).Get()));
    // The fixture's leak check fails unless the destructor's Clear breaks the cycles.
}

TEST_F(StorageTest, ReleasedCollectorDetachesAndEmptiesWhatItStillHolds)
{
    const auto storage = StnNewStorage();
    std::vector<CZorPtr<IZorStnKey>> keys;
    for (int k = 0; k < 3; ++k) {
        keys.push_back(StnNewKey(*storage));
        EXPECT_FALSE(keys.back()->SetObject(StnInteger(k).Get()));
    }
    CZorPtr<IZorStxKeyCollector> collector;
    ZorStnCreateKeyCollector(storage.Get(), collector);
    for (const auto& key : keys)
        collector->Add(key.Get());
    // Key 11 is added a second time and key 13 is removed. Releasing the collector then detaches
    // 11 and 12 and empties their objects, so the store keeps the root and 13.
    collector->Add(keys[0].Get());
    collector->Remove(keys[2].Get());
    collector.Reset();

    EXPECT_EQ(storage->GetKeyCount(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(keys[k]->IsDetached());
        EXPECT_FALSE(StnObjectOf(*keys[k]));
    }
    EXPECT_FALSE(keys[2]->IsDetached());
    EXPECT_TRUE(StnObjectOf(*keys[2]));
}

TEST_F(StorageTest, ClearedCollectorLeavesItsKeysAlone)
{
    const auto storage = StnNewStorage();
    const auto key = StnNewKey(*storage);
    CZorPtr<IZorStxKeyCollector> collector;
    ZorStnCreateKeyCollector(storage.Get(), collector);
    collector->Add(key.Get());
    // Clear lets go of the key without touching it, so the release that follows finds nothing to
    // detach.
    collector->Clear();
    collector.Reset();
    EXPECT_FALSE(key->IsDetached());
    EXPECT_EQ(storage->GetKeyCount(), 2u);
}

} // namespace
