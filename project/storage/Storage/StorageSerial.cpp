// The stored forms of the keyed storage: its body, which a project file
// carries as its one object, and the key list of a clipboard copy.
#include "project/storage/Storage/Storage.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "project/storage/Key/Key.h"
#include "project/storage/Key/KeyCollector.h"
#include "project/storage/Key/KeyLoaders.h"

#include <vector>

namespace {

// Writing the body.
constexpr uint64_t kWriteMagicSite = 0xe88dcbab317fa88b;
constexpr uint64_t kWriteIdentitySite = 0x39f70c82b210d74c;
constexpr uint64_t kWriteCountSite = 0x3e603441075c4257;
constexpr uint64_t kWriteNextIdSite = 0x42d339866b961a36;
constexpr uint64_t kWriteKeyIdSite = 0xbdae0ca5a79c6f5d;
constexpr uint64_t kWriteObjectSite = 0x9b67a82ed8da07eb;
constexpr uint64_t kWriteTrailerSite = 0x650770b24c51ed7e;

// Reading the body.
constexpr uint64_t kBadMagicSite = 0xb53ba380ecdc90b8;
constexpr uint64_t kBadTrailerSite = 0xc74345dc9bfaf92b;
constexpr uint64_t kReadMagicSite = 0x20c7b0368debb663;
constexpr uint64_t kReadIdentitySite = 0x4a77aff4b1335734;
constexpr uint64_t kReadCountSite = 0x83270ef90ac7a6f2;
constexpr uint64_t kReadNextIdSite = 0xd6a4da3d367b623;
constexpr uint64_t kReadKeyIdSite = 0x97d24e1e2cd526ee;
constexpr uint64_t kReadObjectSite = 0x49f984789b329217;
constexpr uint64_t kReadTrailerSite = 0x6ad0df4f3d5f451b;

// Copy.
constexpr uint64_t kCopyIdentitySite = 0xab4468bcb57359c1;
constexpr uint64_t kCopyCountSite = 0xeb2410684c097d87;
constexpr uint64_t kCopyIdSite = 0x90eac3a55a3936f3;

// Paste.
constexpr uint64_t kPasteIdentitySite = 0x16fb5b9d0e16abbb;
constexpr uint64_t kPasteCountSite = 0x234fd26ce9053d2e;
constexpr uint64_t kPasteIdSite = 0xdac7d5aad53b6cc0;
constexpr uint64_t kPasteNewKeySite = 0xed5e1247b6c24df9;

// The least a stored key takes: its id and its object's class id.
constexpr uint64_t kSmallestStoredKey = 16;
// A copied key list carries nothing but ids, so each one takes at least these eight bytes;
// ReadKeyList bounds its count with this.
constexpr uint64_t kStoredIdSize = 8;

// Reads kIdentityCount unsigned integers into a frozen block; on a failed read the partly filled
// builder is dropped and out is left as it was.
[[nodiscard]] CZorPtr<IZorRc> ReadIdentity(IZorDataStreamI& in, CZorPtr<IZorBlockInteger>& out)
{
    XZorBlockInteger::Builder b;
    XZorBlockInteger::New(b, CZorStnStorage::kIdentityCount);
    for (uint64_t i = 0; i < CZorStnStorage::kIdentityCount; ++i) {
        uint64_t value = 0;
        if (auto rc = in.ReadUInteger(value))
            return rc;
        // Stored unsigned and held signed: the cast keeps the bit pattern, and WriteIdentity casts
        // back, so each value round-trips unchanged.
        b->Set(i, static_cast<int64_t>(value));
    }
    XZorBlockInteger::Freeze(b, out);
    return nullptr;
}

// Writes the identity in the same order ReadIdentity reads it and stops at the first failed write,
// leaving the stream partly written.
[[nodiscard]] CZorPtr<IZorRc> WriteIdentity(IZorBlockInteger& identity, IZorDataStreamO& out)
{
    for (uint64_t i = 0; i < CZorStnStorage::kIdentityCount; ++i) {
        if (auto rc = out.WriteUInteger(static_cast<uint64_t>(identity.Get(i))))
            return rc;
    }
    return nullptr;
}

// A new registry: every entry of the given one, then the key loader in place
// of any loader the given one has for keys.
void JoinWithKeyLoader(IZorIntegerMap* registry, IZorClassLoader* keyLoader, CZorPtr<IZorIntegerMap>& out)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    XZorIntegerMap::AddAll(b, registry);
    b->Set(CZorStnKey::kClassId, keyLoader);
    XZorIntegerMap::Freeze(b, out);
}

// Keys read so far, emptied again unless the read succeeds: their objects
// may refer to them, and nothing else would break those cycles.
class ReadKeys {
public:
    ReadKeys() = default;
    ReadKeys(const ReadKeys&) = delete;
    ReadKeys& operator=(const ReadKeys&) = delete;
    ~ReadKeys()
    {
        // After Keep the keys belong to the new store and keep their objects.
        if (kept_)
            return;
        // Storing in a key only swaps a reference; it never fails.
        for (const CZorPtr<IZorStnKey>& key : keys_)
            (void)key->SetObject(nullptr);
    }

    std::vector<CZorPtr<IZorStnKey>>& List() noexcept { return keys_; }
    void Keep() noexcept { kept_ = true; }

private:
    std::vector<CZorPtr<IZorStnKey>> keys_;
    bool kept_ = false;
};

} // namespace

// The header fields come first, then every key id in cursor order, then every object in that same
// order, so a reader can create all keys before it reads any object that refers to them.
CZorPtr<IZorRc> CZorStnStorage::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteUInteger(kMagic))
        return ZorRcStack(kWriteMagicSite, rc);
    if (auto rc = WriteIdentity(*identity_, out))
        return ZorRcStack(kWriteIdentitySite, rc);
    const uint64_t count = keys_->GetCount();
    if (auto rc = out.WriteUInteger(count))
        return ZorRcStack(kWriteCountSite, rc);
    if (auto rc = out.WriteUInteger(nextKeyId_))
        return ZorRcStack(kWriteNextIdSite, rc);

    // Keys are gathered during the id pass so that the object pass writes objects in exactly the
    // order the ids went out; ReadFromStream pairs ids and objects by position.
    std::vector<CZorPtr<IZorStxKey>> walked;
    walked.reserve(count);
    CZorPtr<IZorIntegerMapCursor> cursor;
    keys_->NewCursor(cursor);
    while (cursor->Next()) {
        if (auto rc = out.WriteUInteger(cursor->GetKey()))
            return ZorRcStack(kWriteKeyIdSite, rc);
        CZorPtr<IZorBase> key;
        cursor->GetValue(key);
        walked.push_back(CZorPtr<IZorStxKey>::Query(key));
    }
    // A cursor that yields a different number of entries than GetCount is only traced, and writing
    // goes on.
    if (walked.size() != count)
        ZOR_TRACE();

    // A key that does not answer IZorStxKey is traced and its slot is written with an empty
    // object, so one object is still written per id.
    for (const CZorPtr<IZorStxKey>& key : walked) {
        CZorPtr<IZorBase> object;
        // Reading a key's object never fails.
        if (key)
            (void)key->GetObject(object);
        else
            ZOR_TRACE();
        if (auto rc = out.WriteObject(object.Get()))
            return ZorRcStack(kWriteObjectSite, rc);
    }
    if (auto rc = out.WriteUInteger(kTrailer))
        return ZorRcStack(kWriteTrailerSite, rc);
    return nullptr;
}

// Reads the header and ids, creating one empty key per id, builds a registry whose key loader
// resolves ids to these keys, then reads one object per key in id order and stores it; the store
// is built and the keys kept only after the trailer checks out.
CZorPtr<IZorRc> CZorStnStorage::ReadFromStream(IZorDataStreamI& in, IZorIntegerMap* registry,
                                               CZorPtr<IZorStnStorage>& out)
{
    out.Reset();
    uint64_t magic = 0;
    if (auto rc = in.ReadUInteger(magic))
        return ZorRcStack(kReadMagicSite, rc);
    // A wrong magic fails with ZorErrBadData before anything else is read.
    if (magic != kMagic)
        return ZorRcNew(kBadMagicSite, ZorErrBadData);
    CZorPtr<IZorBlockInteger> identity;
    if (auto rc = ReadIdentity(in, identity))
        return ZorRcStack(kReadIdentitySite, rc);
    uint64_t count = 0;
    // Example: with 160 bytes remaining, a count of up to 10 passes, since each stored key needs
    // at least 16 bytes; 11 is refused.
    if (auto rc = in.ReadUInteger(count))
        return ZorRcStack(kReadCountSite, rc);
    // Refused before the key list is sized for it: a damaged count must not
    // decide how much is allocated.
    if (count > in.GetRemaining() / kSmallestStoredKey)
        return ZorRcStack(kReadCountSite,
                          ZorRcNew(ZOR_SITE("StorageSerial.cpp:KeyCountBeyondData"), ZorErrBadData, count));
    uint64_t nextKeyId = 0;
    if (auto rc = in.ReadUInteger(nextKeyId))
        return ZorRcStack(kReadNextIdSite, rc);

    // From here every failing return passes through ReadKeys' destructor, which empties each key
    // already given an object.
    ReadKeys read;
    std::vector<CZorPtr<IZorStnKey>>& list = read.List();
    list.reserve(count);
    XZorIntegerMapV::Builder map;
    XZorIntegerMapV::New(map);
    for (uint64_t k = 0; k < count; ++k) {
        uint64_t id = 0;
        if (auto rc = in.ReadUInteger(id))
            return ZorRcStack(kReadKeyIdSite, rc);
        // Each key starts empty; objects are read only after every id is known, since an object
        // may refer to a key listed after its own.
        const auto key = ZorNew<CZorStnKey>(id);
        list.emplace_back(key);
        // A Set that returns false is only traced; the key stays in the list and still receives an
        // object in turn.
        if (!map->Set(id, static_cast<IZorStnKey*>(key.Get())))
            ZOR_TRACE();
    }
    CZorPtr<IZorIntegerMapV> keys;
    XZorIntegerMapV::Freeze(map, keys);

    // A key loader already in the registry is traced, and JoinWithKeyLoader then replaces it with
    // one bound to these keys.
    bool hadKeyLoader = false;
    if (registry) {
        CZorPtr<IZorBase> ignored;
        registry->Get(ignored, CZorStnKey::kClassId, &hadKeyLoader);
    }
    if (hadKeyLoader)
        ZOR_TRACE();
    CZorPtr<IZorIntegerMap> objectRegistry;
    // The loader sees the frozen map of the keys just created, so a key reference inside an object
    // resolves to the key with that id in this stream.
    JoinWithKeyLoader(registry, ZorNew<CZorStnKeyClassLoader>(CZorPtr<IZorIntegerMap>(keys)).Get(), objectRegistry);

    for (const CZorPtr<IZorStnKey>& key : list) {
        CZorPtr<IZorBase> object;
        if (auto rc = in.ReadObject(objectRegistry.Get(), object))
            return ZorRcStack(kReadObjectSite, rc);
        // Storing in a key only swaps a reference; it never fails.
        (void)key->SetObject(object.Get());
    }
    uint64_t trailer = 0;
    if (auto rc = in.ReadUInteger(trailer))
        return ZorRcStack(kReadTrailerSite, rc);
    if (trailer != kTrailer)
        return ZorRcNew(kBadTrailerSite, ZorErrBadData);

    // A loaded store gets a fresh entropy generator; only the identity, the counter and the keys
    // come from the stream.
    CZorPtr<IZorRandomGenerator> generator;
    ZorStnNewEntropyGenerator(generator);
    out = ZorNew<CZorStnStorage>(std::move(keys), nextKeyId, std::move(identity), std::move(generator));
    // Called last, so any earlier return leaves the read keys emptied.
    read.Keep();
    return nullptr;
}

// out is left untouched when reading fails.
CZorPtr<IZorRc> CZorStnStorage::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    CZorPtr<IZorStnStorage> storage;
    if (auto rc = ReadFromStream(in, registry, storage))
        return rc;
    out = storage;
    return nullptr;
}

// A null array is traced and written as an empty list after the identity.
CZorPtr<IZorRc> CZorStnStorage::WriteKeyList(IZorArray* keys, IZorDataStreamO& out)
{
    if (auto rc = WriteIdentity(*identity_, out))
        return ZorRcStack(kCopyIdentitySite, rc);
    if (!keys)
        ZOR_TRACE();
    const uint64_t count = keys ? keys->GetCount() : 0;
    if (auto rc = out.WriteUInteger(count))
        return ZorRcStack(kCopyCountSite, rc);
    for (uint64_t i = 0; i < count; ++i) {
        // An element that is not a key ends the copy with ZorErrInvalidCall, carrying its index.
        const auto key = ZorArrayGetAs<IZorStxKey>(keys, i);
        if (!key) {
            // The count is written already: the stream is abandoned.
            ZOR_TRACE();
            return ZorRcNew(ZOR_SITE("StorageSerial.cpp:KeyListElement"), ZorErrInvalidCall, i);
        }
        if (auto rc = out.WriteUInteger(key->GetId()))
            return ZorRcStack(kCopyIdSite, rc);
    }
    return nullptr;
}

// The outputs are reset and the collector is made before any read, so every failure below still
// leaves the caller a collector holding the keys created so far.
CZorPtr<IZorRc> CZorStnStorage::ReadKeyList(IZorDataStreamI& in, IZorIntegerMap* registry,
                                            CZorPtr<IZorIntegerMap>& outRegistry, CZorPtr<IZorArray>* newKeys,
                                            CZorPtr<IZorStxKeyCollector>& collector, bool* sameStorage)
{
    outRegistry.Reset();
    if (newKeys)
        newKeys->Reset();
    if (sameStorage)
        *sameStorage = false;
    ZorStnCreateKeyCollector(this, collector);

    CZorPtr<IZorBlockInteger> identity;
    if (auto rc = ReadIdentity(in, identity))
        return ZorRcStack(kPasteIdentitySite, rc);
    // Equal identities mean the list was copied from this very store; the clip loader is told so.
    const bool same = ZorComparable::Compare(identity.Get(), identity_.Get()) == 0;
    if (sameStorage)
        *sameStorage = same;

    uint64_t count = 0;
    if (auto rc = in.ReadUInteger(count))
        return ZorRcStack(kPasteCountSite, rc);
    // Example: with 80 bytes remaining, at most 10 copied ids are accepted.
    if (count > in.GetRemaining() / kStoredIdSize)
        return ZorRcStack(kPasteCountSite,
                          ZorRcNew(ZOR_SITE("StorageSerial.cpp:KeyListCountBeyondData"), ZorErrBadData, count));

    XZorArray::Builder created;
    XZorArray::NewSized(created, count);
    XZorIntegerMap::Builder pasted;
    XZorIntegerMap::New(pasted);
    for (uint64_t k = 0; k < count; ++k) {
        uint64_t copiedId = 0;
        if (auto rc = in.ReadUInteger(copiedId))
            return ZorRcStack(kPasteIdSite, rc);
        CZorPtr<IZorStnKey> key;
        // Each copied id gets a fresh key from this store's NewKey, added to the collector before
        // anything else, so releasing the collector can undo it.
        if (auto rc = NewKey(key))
            return ZorRcStack(kPasteNewKeySite, rc);
        collector->Add(key.Get());
        // Positions in created follow the order of the copied ids; pasted maps each copied id to
        // its new key.
        created->Set(k, key.Get());
        pasted->Set(copiedId, key.Get());
    }

    if (newKeys)
        XZorArray::Freeze(created, *newKeys);
    CZorPtr<IZorIntegerMap> pasteMap;
    XZorIntegerMap::Freeze(pasted, pasteMap);
    // The clip loader receives the map from copied ids to new keys, whether the source is this
    // store, and this store's live keys.
    const auto loader = ZorNew<CZorStnClipKeyClassLoader>(same, std::move(pasteMap), CZorPtr<IZorIntegerMap>(keys_));
    JoinWithKeyLoader(registry, loader.Get(), outRegistry);
    return nullptr;
}

// A registry with one entry: this store's class id mapped to a generic loader of CZorStnStorage.
void ZorStnGetStorageLoaders(CZorPtr<IZorIntegerMap>& out)
{
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    const auto loader = ZorNew<CZorClassLoader<CZorStnStorage>>();
    b->Set(CZorStnStorage::kClassId, static_cast<IZorClassLoader*>(loader.Get()));
    XZorIntegerMap::Freeze(b, out);
}
