/*
 * Tests how a storage writes itself to a binary stream and is read back, and how a chosen set of
 * its keys is copied and pasted through a key list. As the byte-built bodies and the fail-row
 * counts show, a body is a magic word, eight identity words, the key count, the next counter id,
 * every key's id, then every key's object, and a trailer. The helpers either serialize a store to
 * a byte vector and read it back through the core and store loaders joined, or use a fake stream
 * that fails from a chosen read or write, so each failure must report the site of its field. Every
 * fixture is a leak check, so each test also proves that the cycles between keys and their objects
 * are broken, on success as well as on failure.
 */
#include "project/storage/Key/Key.h"
#include "project/storage/Key/KeyLoaders.h"
#include "project/storage/Storage/Storage.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Integers.h"
#include "testing/BinStdTestSupport.h"
#include "testing/FakeDataStream.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;
using zor_binstd_test::ReaderOver;
using zor_binstd_test::Writer;

// The word that opens a store body and the one that closes it; flipping a single bit of either
// makes a read fail with bad data.
constexpr uint64_t kMagic = 0x6877621d525eace9;
constexpr uint64_t kTrailer = 0x1fb2cd4d194342a2;

// A fresh store holds only the root key, id 1, and its counter gives new keys ids from 11.
CZorPtr<IZorStnStorage> NewStorage()
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    return storage;
}

// Fails the test but still returns, with a null key, if the store refuses a new key.
CZorPtr<IZorStnKey> NewKey(IZorStnStorage& storage)
{
    CZorPtr<IZorStnKey> key;
    EXPECT_FALSE(storage.NewKey(key));
    return key;
}

// Null when no key has this id; the call's return code is not checked here.
CZorPtr<IZorStnKey> Find(IZorStnStorage& storage, uint64_t id)
{
    CZorPtr<IZorStnKey> key;
    storage.FindKey(key, id);
    return key;
}

// A key that holds no object gives null.
CZorPtr<IZorBase> ObjectOf(IZorStxKey& key)
{
    CZorPtr<IZorBase> object;
    EXPECT_FALSE(key.GetObject(object));
    return object;
}

CZorPtr<IZorBase> Integer(int64_t value)
{
    return CZorPtr<IZorBase>(static_cast<IZorInteger*>(ZorNew<CZorInteger>(value).Get()));
}

// Answers -1 for anything that is not an integer, so tests that store only non-negative values can
// tell the two cases apart.
int64_t IntegerValue(const CZorPtr<IZorBase>& object)
{
    const auto integer = CZorPtr<IZorInteger>::Query(object);
    return integer ? integer->GetValue() : -1;
}

// The builder is sized up front so that element i lands at index i; a null entry stays a null
// element.
CZorPtr<IZorArray> ArrayOf(const std::vector<IZorBase*>& elements)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        b->Set(i, elements[i]);
    CZorPtr<IZorArray> array;
    XZorArray::Freeze(b, array);
    return array;
}

// Element i of the array a key holds, as a key.
CZorPtr<IZorStxKey> KeyInArray(IZorStxKey& holder, uint64_t i)
{
    // Null as well when the key's object is not an array.
    const auto array = CZorPtr<IZorArray>::Query(ObjectOf(holder));
    return array ? ZorArrayGetAs<IZorStxKey>(array.Get(), i) : CZorPtr<IZorStxKey>();
}

// An empty vector when the store gives no identity. The identity words follow the magic in a body,
// so the tests build expected bodies from them.
std::vector<uint64_t> IdentityOf(IZorStnStorage& storage)
{
    CZorPtr<IZorBlockInteger> identity;
    storage.GetIdentity(identity);
    std::vector<uint64_t> words;
    for (uint64_t i = 0; identity && i < identity->GetCount(); ++i)
        words.push_back(static_cast<uint64_t>(identity->Get(i)));
    return words;
}

// The core's loaders joined with the store's, as a project-file reader has them.
CZorPtr<IZorIntegerMap> ProjectRegistry()
{
    // Both maps are copied into one frozen map, so that a read can resolve the store's class id as
    // well as the classes of the objects stored inside keys.
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    CZorPtr<IZorIntegerMap> storage;
    ZorStnGetStorageLoaders(storage);
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    XZorIntegerMap::AddAll(b, core.Get());
    XZorIntegerMap::AddAll(b, storage.Get());
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

// Serialize writes the body alone, with no class id in front; WriteObject adds the class id.
ByteVector BodyOf(IZorStnStorage& storage)
{
    Writer writer;
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(&storage);
    EXPECT_FALSE(streamable->Serialize(writer.Out()));
    return writer.Bytes();
}

// Starts at the body, with no class id to consume first, so it takes BodyOf output or bytes built
// by hand.
[[nodiscard]] CZorPtr<IZorRc> ReadBody(const ByteVector& bytes, CZorPtr<IZorStnStorage>& out)
{
    const auto reader = ReaderOver(bytes);
    return CZorStnStorage::ReadFromStream(*reader, ProjectRegistry().Get(), out);
}

class StorageStreamTest : public ZorLeakCheckTest {};

TEST_F(StorageStreamTest, NewStoreWritesItsBodyInOneHundredTwelveBytes)
{
    const auto storage = NewStorage();
    Bytes expected;
    expected.U64(kMagic);
    for (const uint64_t word : IdentityOf(*storage))
        expected.U64(word);
    // The count is 1, the counter 11, then the root's id 1 and its null object. Eight words of 8
    // bytes before these, plus the trailer, reach 112 only if Null also writes 8 bytes.
    expected.U64(1).U64(11).U64(1).Null().U64(kTrailer);
    ASSERT_EQ(expected.bytes.size(), 112u);
    EXPECT_EQ(BodyOf(*storage), expected.bytes);
}

TEST_F(StorageStreamTest, StoreReadBackKeepsIdsObjectsAndReferencesBetweenThem)
{
    // Keys 11 (integer 42), 12 (an array of 11, 13 and null) and 13 (no object), and the root
    // holding an array of 12, so that ids, objects and references between keys must all survive
    // the trip.
    const auto storage = NewStorage();
    const auto number = NewKey(*storage);
    const auto list = NewKey(*storage);
    const auto empty = NewKey(*storage);
    EXPECT_FALSE(number->SetObject(Integer(42).Get()));
    EXPECT_FALSE(list->SetObject(ArrayOf({number.Get(), empty.Get(), nullptr}).Get()));
    CZorPtr<IZorStnKey> root;
    EXPECT_FALSE(storage->GetRootKey(root));
    EXPECT_FALSE(root->SetObject(ArrayOf({list.Get()}).Get()));

    // Through the registry, as a project file is read: class id, then body.
    Writer writer;
    ASSERT_FALSE(writer.Out().WriteObject(storage.Get()));
    const auto reader = ReaderOver(writer.Bytes());
    CZorPtr<IZorBase> object;
    ASSERT_FALSE(reader->ReadObject(ProjectRegistry().Get(), object)) << "read";
    const auto read = CZorPtr<IZorStnStorage>::Query(object);
    ASSERT_TRUE(read);
    // The read must consume exactly the bytes that were written.
    EXPECT_EQ(reader->GetRemaining(), 0u);

    EXPECT_EQ(IdentityOf(*read), IdentityOf(*storage));
    // The root plus the three new keys.
    EXPECT_EQ(read->GetKeyCount(), 4u);
    for (const uint64_t id : {1, 11, 12, 13})
        EXPECT_TRUE(Find(*read, id)) << id;
    EXPECT_EQ(IntegerValue(ObjectOf(*Find(*read, 11))), 42);
    EXPECT_FALSE(ObjectOf(*Find(*read, 13)));

    const auto readList = Find(*read, 12);
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*readList, 0).Get(), Find(*read, 11).Get()));
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*readList, 1).Get(), Find(*read, 13).Get()));
    // The null element stays null; it does not become a key.
    EXPECT_FALSE(KeyInArray(*readList, 2));
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*Find(*read, 1), 0).Get(), readList.Get()));

    // The counter came along; the read store writes the same bytes again.
    EXPECT_EQ(NewKey(*read)->GetId(), 14u);
    EXPECT_EQ(NewKey(*storage)->GetId(), 14u);
    // With both stores now holding key 14, equal bodies show that nothing else changed in the
    // round trip.
    EXPECT_EQ(BodyOf(*read), BodyOf(*storage));
}

TEST_F(StorageStreamTest, ReferenceToAKeyDetachedBeforeWritingReadsAsNoKey)
{
    const auto storage = NewStorage();
    const auto gone = NewKey(*storage);
    const auto holder = NewKey(*storage);
    // Holder 12 refers to key 11 and to itself. Detaching 11 leaves 12 referring to a key that the
    // store no longer holds.
    EXPECT_FALSE(holder->SetObject(ArrayOf({gone.Get(), holder.Get()}).Get()));
    EXPECT_FALSE(storage->DetachKey(gone.Get()));

    CZorPtr<IZorStnStorage> read;
    // Only the root and 12 are written, so the reference to 11 has nothing to bind to and reads as
    // no key.
    ASSERT_FALSE(ReadBody(BodyOf(*storage), read));
    EXPECT_EQ(read->GetKeyCount(), 2u);
    EXPECT_FALSE(Find(*read, 11));
    const auto readHolder = Find(*read, 12);
    EXPECT_FALSE(KeyInArray(*readHolder, 0));
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*readHolder, 1).Get(), readHolder.Get()));
    // A stored object that holds a detached key, which holds the store: only
    // an explicit Clear breaks that cycle.
    storage->Clear();
}

TEST_F(StorageStreamTest, IdReadTwiceKeepsTheLaterKey)
{
    Bytes body;
    body.U64(kMagic);
    for (int i = 0; i < 8; ++i)
        body.U64(0);
    // Count 3, counter 20, ids 1, 11 and 11, then objects 1, 2 and 3. The second 11 replaces the
    // first with one trace, which leaves two keys, and the counter 20 is taken as it stands.
    body.U64(3).U64(20).U64(1).U64(11).U64(11).Integer(1).Integer(2).Integer(3).U64(kTrailer);
    ZorTraceCapture trace;
    CZorPtr<IZorStnStorage> read;
    ASSERT_FALSE(ReadBody(body.bytes, read));
    EXPECT_EQ(trace.Count(), 1u);
    EXPECT_EQ(read->GetKeyCount(), 2u);
    EXPECT_EQ(IntegerValue(ObjectOf(*Find(*read, 11))), 3);
    EXPECT_EQ(NewKey(*read)->GetId(), 20u);
}

// A body whose objects refer to their keys, so that a failed read must break
// the cycles it has built (the leak check sees it otherwise).
ByteVector CyclicBody()
{
    const auto storage = NewStorage();
    const auto key = NewKey(*storage);
    // Key 11 holds an array of itself, and the root holds an array of 11 and of itself.
    EXPECT_FALSE(key->SetObject(ArrayOf({key.Get()}).Get()));
    CZorPtr<IZorStnKey> root;
    EXPECT_FALSE(storage->GetRootKey(root));
    EXPECT_FALSE(root->SetObject(ArrayOf({key.Get(), root.Get()}).Get()));
    return BodyOf(*storage);
}

TEST_F(StorageStreamTest, WrongMagicOrTrailerIsBadDataAndHandsOutNothing)
{
    // Flips the lowest bit of the first byte, which lies in the magic, and of the last byte, which
    // lies in the trailer.
    ByteVector body = CyclicBody();
    ByteVector wrongMagic = body;
    wrongMagic[0] ^= 0x01;
    ByteVector wrongTrailer = body;
    wrongTrailer.back() ^= 0x01;

    CZorPtr<IZorStnStorage> read;
    EXPECT_TRUE(FailedWith(ReadBody(wrongMagic, read), 0xb53ba380ecdc90b8, ZorErrBadData, 0));
    // A failed read leaves the out pointer null, and the leak check confirms that the keys built
    // so far were released.
    EXPECT_FALSE(read);
    EXPECT_TRUE(FailedWith(ReadBody(wrongTrailer, read), 0xc74345dc9bfaf92b, ZorErrBadData, 0));
    EXPECT_FALSE(read);
}

// field names the test case, failFrom is the index of the first stream call that fails, and site
// is the code the failure must report.
struct ReadFailRow {
    const char* field;
    size_t failFrom;
    uint64_t site;
};

class StorageStreamReadTest : public ZorLeakCheckParamTest<ReadFailRow> {};

// A store with keys 1 and 11, 11 holding an integer, read with one read
// failing: the failure names the field it falls in.
TEST_P(StorageStreamReadTest, FailedReadNamesItsField)
{
    const ReadFailRow& row = GetParam();
    const auto storage = NewStorage();
    EXPECT_FALSE(NewKey(*storage)->SetObject(Integer(5).Get()));
    const auto stream = ZorNew<CZorFakeDataStream>();
    // The integer's loader is set on the fake stream itself, because ReadFromStream gets no
    // registry here.
    stream->AddLoaderOf<CZorInteger>();
    ASSERT_FALSE(CZorPtr<IZorDataStreamable>::Query(storage)->Serialize(*stream));

    // Index 4 falls inside the identity words, 12 on the id of key 11, and 15 on the integer's
    // value.
    stream->FailReadsFrom(row.failFrom);
    CZorPtr<IZorStnStorage> read;
    EXPECT_TRUE(FailedAt(CZorStnStorage::ReadFromStream(*stream, nullptr, read), row.site, ZorErrFileIo));
    EXPECT_FALSE(read);
}

// Reads: magic 0, identity 1 to 8, N 9, next id 10, ids 11 and 12, the root's
// null object 13, the integer's class id and value 14 and 15, trailer 16.
INSTANTIATE_TEST_SUITE_P(StorageStreamReads, StorageStreamReadTest,
                         ::testing::Values(ReadFailRow{"Magic", 0, 0x20c7b0368debb663},
                                           ReadFailRow{"Identity", 4, 0x4a77aff4b1335734},
                                           ReadFailRow{"Count", 9, 0x83270ef90ac7a6f2},
                                           ReadFailRow{"NextId", 10, 0xd6a4da3d367b623},
                                           ReadFailRow{"KeyId", 12, 0x97d24e1e2cd526ee},
                                           ReadFailRow{"Object", 15, 0x49f984789b329217},
                                           ReadFailRow{"Trailer", 16, 0x6ad0df4f3d5f451b}),
                         [](const auto& info) { return std::string(info.param.field); });

TEST_F(StorageStreamTest, KeyCountBeyondTheDataIsRefusedBeforeReading)
{
    Bytes body;
    body.U64(kMagic);
    for (int i = 0; i < 8; ++i)
        body.U64(0);
    // One key fits what is left (16 bytes: id and null object); two do not.
    body.U64(2).U64(11).U64(1).Null();
    CZorPtr<IZorStnStorage> read;
    // This is the same site as a failed count read in the read rows, but the error is bad data,
    // not a file error.
    EXPECT_TRUE(FailedAt(ReadBody(body.bytes, read), 0x83270ef90ac7a6f2, ZorErrBadData));

    Bytes huge;
    huge.U64(kMagic);
    for (int i = 0; i < 8; ++i)
        huge.U64(0);
    // A count of 2^40 with one word behind it is refused at the count, before any key is read.
    huge.U64(uint64_t{1} << 40).U64(11);
    EXPECT_TRUE(FailedAt(ReadBody(huge.bytes, read), 0x83270ef90ac7a6f2, ZorErrBadData));
    EXPECT_FALSE(read);
}

// The same shape as the read rows, with failFrom counting writes.
struct WriteFailRow {
    const char* field;
    size_t failFrom;
    uint64_t site;
};

class StorageStreamWriteTest : public ZorLeakCheckParamTest<WriteFailRow> {};

// The writes of a new store: magic, 8 identity words, N, next id, id, object, trailer.
TEST_P(StorageStreamWriteTest, FailedWriteNamesItsField)
{
    const WriteFailRow& row = GetParam();
    const auto storage = NewStorage();
    const auto stream = ZorNew<CZorFakeDataStream>();
    // A store with only the root makes 14 writes, so each index picks out one field.
    stream->FailWritesFrom(row.failFrom);
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(storage);
    EXPECT_TRUE(FailedAt(streamable->Serialize(*stream), row.site, ZorErrFileIo));
}

// Indexes: magic 0, identity words 1 to 8 (5 falls among them), count 9, next id 10, the root's id
// 11, its object 12, trailer 13.
INSTANTIATE_TEST_SUITE_P(StorageStreamWrites, StorageStreamWriteTest,
                         ::testing::Values(WriteFailRow{"Magic", 0, 0xe88dcbab317fa88b},
                                           WriteFailRow{"Identity", 5, 0x39f70c82b210d74c},
                                           WriteFailRow{"Count", 9, 0x3e603441075c4257},
                                           WriteFailRow{"NextId", 10, 0x42d339866b961a36},
                                           WriteFailRow{"KeyId", 11, 0xbdae0ca5a79c6f5d},
                                           WriteFailRow{"Object", 12, 0x9b67a82ed8da07eb},
                                           WriteFailRow{"Trailer", 13, 0x650770b24c51ed7e}),
                         [](const auto& info) { return std::string(info.param.field); });

// WriteObject puts the key's class id before its body. The body is the id 11 while the key is
// attached and a fixed word once it is detached, so the detached key's old id is not written.
TEST_F(StorageStreamTest, KeyBodyIsItsIdOrTheMarkerWhenDetached)
{
    const auto storage = NewStorage();
    const auto key = NewKey(*storage);
    Writer writer;
    EXPECT_FALSE(writer.Out().WriteObject(key.Get()));
    EXPECT_FALSE(storage->DetachKey(key.Get()));
    EXPECT_FALSE(writer.Out().WriteObject(key.Get()));
    EXPECT_EQ(writer.Bytes(), Bytes().U64(CZorStnKey::kClassId).U64(11).U64(CZorStnKey::kClassId).U64(0xFFFFFFF0).bytes);

    const auto stream = ZorNew<CZorFakeDataStream>();
    // A key body is a single word, so failing from the first write hits it.
    stream->FailWritesFrom(0);
    const auto streamable = CZorPtr<IZorDataStreamable>::Query(key);
    EXPECT_TRUE(FailedAt(streamable->Serialize(*stream), 0x6b954405ad49a421, ZorErrFileIo));
}

// The store's own loader map has one entry, under the store's class id. That entry is itself an
// object whose class id is checked against a fixed value.
TEST_F(StorageStreamTest, StoreLoaderIsTheOnlyEntryOfItsRegistry)
{
    CZorPtr<IZorIntegerMap> registry;
    ZorStnGetStorageLoaders(registry);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetCount(), 1u);
    CZorPtr<IZorBase> entry;
    registry->Get(entry, CZorStnStorage::kClassId, nullptr);
    const auto loader = CZorPtr<IZorClassLoader>::Query(entry);
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->GetLoadedClassId(), CZorStnStorage::kClassId);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(entry)->GetClassId(), 0x20c14f988822293cu);
}

// A store with keys 11 to 14: 11 holds 1, 12 an array of keys 11 and 14,
// 13 holds 3, 14 holds 4. Keys 11 to 13 are copied: the copy refers to 14,
// which lies outside it.
class StoragePasteTest : public ZorLeakCheckTest {
protected:
    // Ids 11 to 14 are made in order, so keys_[k] has id 11 + k; key 12's array points both into
    // the copied keys and out of them.
    void SetUp() override
    {
        source_ = NewStorage();
        for (int k = 0; k < 4; ++k)
            keys_.push_back(NewKey(*source_));
        EXPECT_FALSE(keys_[0]->SetObject(Integer(1).Get()));
        EXPECT_FALSE(keys_[1]->SetObject(ArrayOf({keys_[0].Get(), keys_[3].Get()}).Get()));
        EXPECT_FALSE(keys_[2]->SetObject(Integer(3).Get()));
        EXPECT_FALSE(keys_[3]->SetObject(Integer(4).Get()));
    }

    // The key list, then the copied keys' objects in a record of the caller's.
    ByteVector Copy(size_t count)
    {
        // The ids of the first count keys, then each key's object through WriteObject, so keys
        // inside objects are written as the key class id plus an id.
        std::vector<IZorBase*> copied;
        for (size_t k = 0; k < count; ++k)
            copied.push_back(keys_[k].Get());
        Writer writer;
        EXPECT_FALSE(source_->WriteKeyList(ArrayOf(copied).Get(), writer.Out()));
        for (size_t k = 0; k < count; ++k)
            EXPECT_FALSE(writer.Out().WriteObject(ObjectOf(*keys_[k]).Get()));
        return writer.Bytes();
    }

    // keys holds the new keys in list order, collector holds them until the paste is committed,
    // and same reports whether the list came from this store.
    struct Pasted {
        CZorPtr<IZorArray> keys;
        CZorPtr<IZorStxKeyCollector> collector;
        bool same = false;
    };

    // Pastes into target, sets the new keys' objects and commits.
    Pasted Paste(IZorStnStorage& target, const ByteVector& bytes)
    {
        // ReadKeyList makes one key per listed id and hands back a registry in which the key class
        // id maps to a clip-key loader, so key references read through it land on the new keys.
        Pasted pasted;
        const auto reader = ReaderOver(bytes);
        CZorPtr<IZorIntegerMap> registry;
        EXPECT_FALSE(target.ReadKeyList(*reader, ProjectRegistry().Get(), registry, &pasted.keys, pasted.collector,
                                        &pasted.same));
        EXPECT_TRUE(registry && pasted.keys && pasted.collector);
        if (!registry || !pasted.keys)
            return pasted;
        CZorPtr<IZorBase> loader;
        registry->Get(loader, CZorStnKey::kClassId, nullptr);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(loader)->GetClassId(), CZorStnClipKeyClassLoader::kClassId);
        // The objects come back in the order they were written, one per new key.
        for (uint64_t k = 0; k < pasted.keys->GetCount(); ++k) {
            CZorPtr<IZorBase> object;
            EXPECT_FALSE(reader->ReadObject(registry.Get(), object));
            EXPECT_FALSE(ZorArrayGetAs<IZorStxKey>(pasted.keys.Get(), k)->SetObject(object.Get()));
        }
        // Clearing the collector commits the paste. Releasing it uncleared would detach the new
        // keys and empty them, as the failed-paste test shows.
        pasted.collector->Clear();
        return pasted;
    }

    CZorPtr<IZorStnStorage> source_;
    std::vector<CZorPtr<IZorStnKey>> keys_;
};

// In the same store the copies get 15 to 17 after 11 to 14, which makes 8 keys with the root. The
// copy of 12 refers to the copy of 11, and still to the original 14, which was not copied.
TEST_F(StoragePasteTest, PasteIntoTheSameStoreKeepsReferencesOutOfTheCopy)
{
    const Pasted pasted = Paste(*source_, Copy(3));
    ASSERT_TRUE(pasted.keys);
    EXPECT_TRUE(pasted.same);
    EXPECT_EQ(source_->GetKeyCount(), 8u);
    std::vector<uint64_t> ids;
    for (uint64_t k = 0; k < pasted.keys->GetCount(); ++k)
        ids.push_back(ZorArrayGetAs<IZorStxKey>(pasted.keys.Get(), k)->GetId());
    EXPECT_EQ(ids, (std::vector<uint64_t>{15, 16, 17}));

    const auto first = ZorArrayGetAs<IZorStxKey>(pasted.keys.Get(), 0);
    const auto second = ZorArrayGetAs<IZorStxKey>(pasted.keys.Get(), 1);
    EXPECT_EQ(IntegerValue(ObjectOf(*first)), 1);
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*second, 0).Get(), first.Get()));
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*second, 1).Get(), keys_[3].Get()));
}

// In another store the copies get 11 to 13 from that store's counter, which makes 4 keys with its
// root. The reference to 14, a key the target lacks, becomes null.
TEST_F(StoragePasteTest, PasteIntoAnotherStoreDropsReferencesOutOfTheCopy)
{
    const auto target = NewStorage();
    const Pasted pasted = Paste(*target, Copy(3));
    ASSERT_TRUE(pasted.keys);
    EXPECT_FALSE(pasted.same);
    EXPECT_EQ(target->GetKeyCount(), 4u);
    const auto first = ZorArrayGetAs<IZorStxKey>(pasted.keys.Get(), 0);
    const auto second = ZorArrayGetAs<IZorStxKey>(pasted.keys.Get(), 1);
    EXPECT_EQ(first->GetId(), 11u);
    EXPECT_TRUE(ZorComparable::IsSame(KeyInArray(*second, 0).Get(), first.Get()));
    EXPECT_FALSE(KeyInArray(*second, 1));
}

TEST_F(StoragePasteTest, FailedPasteLeavesItsKeysToTheCollector)
{
    // Five ids copied; reads are identity 0 to 7, count 8, ids from 9, so the
    // third id fails.
    const auto stream = ZorNew<CZorFakeDataStream>();
    // The list is 11, 12, 13, 14 and 11 again; failing from read 11 lets only the first two ids
    // through.
    ASSERT_FALSE(source_->WriteKeyList(ArrayOf({keys_[0].Get(), keys_[1].Get(), keys_[2].Get(), keys_[3].Get(),
                                                keys_[0].Get()})
                                           .Get(),
                                       *stream));
    stream->FailReadsFrom(11);

    const auto target = NewStorage();
    CZorPtr<IZorIntegerMap> registry;
    CZorPtr<IZorArray> newKeys;
    CZorPtr<IZorStxKeyCollector> collector;
    // Starts as true, so the test sees the failed call set it to false.
    bool same = true;
    EXPECT_TRUE(FailedAt(target->ReadKeyList(*stream, ProjectRegistry().Get(), registry, &newKeys, collector, &same),
                         0xdac7d5aad53b6cc0, ZorErrFileIo));
    EXPECT_FALSE(registry);
    EXPECT_FALSE(newKeys);
    EXPECT_FALSE(same);
    ASSERT_TRUE(collector);
    // The two ids read before the failure have already made keys 11 and 12 in the target, next to
    // its root.
    EXPECT_EQ(target->GetKeyCount(), 3u);

    std::vector<CZorPtr<IZorStnKey>> made = {Find(*target, 11), Find(*target, 12)};
    for (const auto& key : made) {
        ASSERT_TRUE(key);
        EXPECT_FALSE(key->SetObject(Integer(9).Get()));
    }
    // Releasing the collector undoes those keys: they are detached, their objects are dropped, and
    // the root is left alone.
    collector.Reset();
    EXPECT_EQ(target->GetKeyCount(), 1u);
    for (const auto& key : made) {
        EXPECT_TRUE(key->IsDetached());
        EXPECT_FALSE(ObjectOf(*key));
    }
}

// The source's identity, then a count of 2^40 with one id behind it; the call gets no loaders and
// no out pointers for the new keys or for sameness.
TEST_F(StoragePasteTest, KeyListCountBeyondTheDataCreatesNoKeys)
{
    Bytes list;
    for (const uint64_t word : IdentityOf(*source_))
        list.U64(word);
    list.U64(uint64_t{1} << 40).U64(11);
    const auto reader = ReaderOver(list.bytes);
    CZorPtr<IZorIntegerMap> registry;
    CZorPtr<IZorStxKeyCollector> collector;
    EXPECT_TRUE(FailedAt(source_->ReadKeyList(*reader, nullptr, registry, nullptr, collector, nullptr),
                         0x234fd26ce9053d2e, ZorErrBadData));
    // The source still holds the root and keys 11 to 14.
    EXPECT_EQ(source_->GetKeyCount(), 5u);
}

struct CopyFailRow {
    const char* field;
    size_t failFrom;
    uint64_t site;
};

class StorageCopyWriteTest : public ZorLeakCheckParamTest<CopyFailRow> {};

TEST_P(StorageCopyWriteTest, FailedCopyNamesItsField)
{
    const CopyFailRow& row = GetParam();
    const auto storage = NewStorage();
    const auto key = NewKey(*storage);
    const auto stream = ZorNew<CZorFakeDataStream>();
    stream->FailWritesFrom(row.failFrom);
    // WriteKeyList writes the store identity, the count and one id per key; with one key that is
    // 10 writes.
    EXPECT_TRUE(FailedAt(storage->WriteKeyList(ArrayOf({key.Get()}).Get(), *stream), row.site, ZorErrFileIo));
}

// Identity words 0 to 7, the count 8, the id 9.
INSTANTIATE_TEST_SUITE_P(StorageCopyWrites, StorageCopyWriteTest,
                         ::testing::Values(CopyFailRow{"Identity", 3, 0xab4468bcb57359c1},
                                           CopyFailRow{"Count", 8, 0xeb2410684c097d87},
                                           CopyFailRow{"Id", 9, 0x90eac3a55a3936f3}),
                         [](const auto& info) { return std::string(info.param.field); });

// The integer 11 matches a key id but is not a key, so the call is refused as invalid and traced
// once.
TEST_F(StorageStreamTest, CopyOfSomethingThatIsNoKeyIsRefused)
{
    const auto storage = NewStorage();
    Writer writer;
    ZorTraceCapture trace;
    const auto rc = storage->WriteKeyList(ArrayOf({Integer(11).Get()}).Get(), writer.Out());
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrInvalidCall);
    EXPECT_EQ(trace.Count(), 1u);
}

} // namespace
