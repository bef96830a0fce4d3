/*
 * Implements the object map over ZorMapTable, where every lookup goes through Find: the key's hash
 * picks a bucket and ZorComparable::Compare bisects it. A builder holds the map and changes it
 * through Set, Remove and Clear, and Freeze then hands it out through the read-only interface.
 * Compare and Hash work on the keys as sorted by SortedKeysOf, so their results do not depend on
 * bucket count or layout. Cursors read the live table by bucket and index. Load checks the stored
 * bucket count through ZorMapLoad before ReadBody refills the table.
 */
#include "core/common/Sets/Map/ObjectMap.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Sorting.h"

#include <utility>

namespace {

constexpr uint64_t kMapBucketCountSite = 0xa1ca1e08eb4e2915;
constexpr uint64_t kMapVBucketCountSite = 0x14bf951d8d0978;
constexpr uint64_t kDuplicateKeySite = 0xadc678b66d3eed10;
constexpr uint64_t kDuplicateKeyError = 0xff00061d;

// A stored entry is at least the 8-byte class ids of its key and its value.
constexpr uint64_t kSmallestStoredEntry = 16;

uint64_t HashOf(IZorBase* object)
{
    // A null object, or one without IZorComparable, hashes to 0.
    if (!object)
        return 0;
    auto* comparable = static_cast<IZorComparable*>(object->QueryInterface(IZorComparable::kIid));
    return comparable ? comparable->Hash() : 0;
}

bool Hashes(IZorBase* object)
{
    return object && object->QueryInterface(IZorComparable::kIid);
}

// The keys of any object map in its iteration order, then sorted.
void SortedKeysOf(IZorObjectMap* map, CZorPtr<IZorArray>& out)
{
    const uint64_t count = map->GetCount();
    XZorArray::Builder b;
    XZorArrayM::NewSized(b, count);
    CZorPtr<IZorObjectMapCursor> cursor;
    map->NewCursor(cursor);
    uint64_t filled = 0;
    // The loop stops at count even if the cursor yields more, so the sized array is never set past
    // its end; a mismatch either way is traced below.
    while (filled < count && cursor->Next()) {
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        b->Set(filled++, key.Get());
    }
    if (filled != count || cursor->Next())
        ZOR_TRACE();
    // Sorting makes the array independent of iteration order, so maps with equal contents but
    // different bucket counts give equal arrays.
    XZorSorting_Quick::Sort(b.Get(), XZorSorting_Quick::CompareAscending, nullptr);
    if (b->GetCount() != count)
        ZOR_TRACE();
    XZorArray::Freeze(b, out);
}

} // namespace

// ------------------------------------------------------------- CZorObjectMap

void* CZorObjectMap::QueryInterface(uint64_t iid)
{
    // Refusing the changing interface keeps a frozen map read-only; CZorObjectMapV answers it
    // before deferring here.
    if (iid == IZorObjectMapV::kIid)
        return nullptr;
    return CZorBaseImpl::QueryInterface(iid);
}

void CZorObjectMap::Get(CZorPtr<IZorBase>& out, IZorBase* key, bool* found)
{
    const auto place = table_.Find(key);
    if (found)
        *found = place.found;
    if (!place.found) {
        out.Reset();
        return;
    }
    out.Assign(table_.EntryAt(place.bucket, static_cast<int64_t>(place.index))->value);
}

void CZorObjectMap::NewCursor(CZorPtr<IZorObjectMapCursor>& out)
{
    out = ZorNew<CZorObjectMapCursor>(this);
}

bool CZorObjectMap::Set(IZorBase* key, IZorBase* value)
{
    // The new value's reference is taken before the old one is released, so setting the value
    // already stored never drops its last reference in between.
    if (value)
        value->AddRef();
    const auto place = table_.Find(key);
    // A present key keeps the key object stored first and takes no new key reference.
    if (place.found) {
        Entry* entry = table_.BucketAt(place.bucket).Data() + place.index;
        IZorBase* old = std::exchange(entry->value, value);
        if (old)
            old->Release();
        return false;
    }
    if (key)
        key->AddRef();
    // InsertAt takes over both references. With 37 buckets, the 1037th entry makes 28*37=1036 <
    // 1037, and Resize(74) moves everything to 521 buckets.
    table_.InsertAt(place, Entry{key, value});
    table_.GrowAfterInsert();
    return true;
}

bool CZorObjectMap::Remove(IZorBase* key)
{
    const auto place = table_.Find(key);
    if (!place.found)
        return false;
    // TakeAt hands over the key and value references and Release drops them. With 521 buckets, a
    // count of 2083 (below 4*521) calls Resize(260), which maps back to 521, so nothing moves.
    Entry entry = table_.TakeAt(place);
    ZorObjectMapTraits::Release(entry);
    table_.ShrinkAfterRemove();
    return true;
}

void CZorObjectMap::Clear()
{
    table_.Clear();
}

void CZorObjectMap::GetSortedKeys(CZorPtr<IZorArray>& out)
{
    SortedKeysOf(this, out);
}

int64_t CZorObjectMap::Compare(IZorClassId* other)
{
    // A null other, or one without a class id, makes this map order after it.
    if (!other)
        return 1;
    const auto otherId = CZorPtr<IZorClassId>::Query(other);
    if (!otherId)
        return 1;
    if (const int64_t order = ZorComparable::CompareUnsigned(GetClassId(), otherId->GetClassId()))
        return order;
    const auto that = CZorPtr<IZorObjectMap>::Query(other);
    if (!that) {
        // Our class id on something that is no map.
        ZOR_TRACE();
        return 1;
    }
    // With equal class ids and counts, the sorted key arrays decide next, then the values in
    // sorted key order; the first nonzero order wins.
    if (const int64_t order = ZorComparable::CompareUnsigned(GetCount(), that->GetCount()))
        return order;

    CZorPtr<IZorArray> mine;
    GetSortedKeys(mine);
    CZorPtr<IZorArray> theirs;
    SortedKeysOf(that.Get(), theirs);
    if (const int64_t order = ZorComparable::Compare(mine.Get(), theirs.Get()))
        return order;

    for (uint64_t i = 0; i < mine->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        mine->Get(key, i);
        CZorPtr<IZorBase> ours;
        CZorPtr<IZorBase> others;
        bool foundOurs = false;
        bool foundOthers = false;
        Get(ours, key.Get(), &foundOurs);
        that->Get(others, key.Get(), &foundOthers);
        // The key arrays compared equal, so each key is expected in both maps; a miss is traced
        // and the null it leaves is still compared.
        if (!foundOurs || !foundOthers)
            ZOR_TRACE();
        if (const int64_t order = ZorComparable::Compare(ours.Get(), others.Get()))
            return order;
    }
    return 0;
}

uint64_t CZorObjectMap::Hash()
{
    // Example: class id C, one key hashing to k and its value hashing to v give (C*17 + k)*19 + v;
    // null objects and objects without IZorComparable add nothing.
    uint64_t hash = GetClassId();
    CZorPtr<IZorArray> keys;
    GetSortedKeys(keys);
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        if (Hashes(key.Get()))
            hash = hash * 17 + HashOf(key.Get());
        const auto place = table_.Find(key.Get());
        if (!place.found) {
            ZOR_TRACE();
            continue;
        }
        IZorBase* value = table_.EntryAt(place.bucket, static_cast<int64_t>(place.index))->value;
        if (Hashes(value))
            hash = hash * 19 + HashOf(value);
    }
    return hash;
}

CZorPtr<IZorRc> CZorObjectMap::Serialize(IZorDataStreamO& out)
{
    return table_.Serialize(out, [&](const Entry& entry) { return out.WriteObject(entry.key); });
}

CZorPtr<IZorRc> CZorObjectMap::ReadBody(IZorDataStreamI& in, IZorIntegerMap* registry)
{
    // Each entry goes where its key hashes now, not necessarily the stored bucket; a difference is
    // traced and the entry kept. A key equal to one already read fails the load. No growth check
    // runs, so the stored bucket count stays.
    return table_.ReadBuckets(in, kSmallestStoredEntry, ZOR_SITE("ObjectMap.cpp:EntryCountBeyondData"),
                              [&](uint64_t stored, uint64_t) -> CZorPtr<IZorRc> {
                                  CZorPtr<IZorBase> key;
                                  if (auto rc = in.ReadObject(registry, key))
                                      return rc;
                                  CZorPtr<IZorBase> value;
                                  if (auto rc = in.ReadObject(registry, value))
                                      return rc;
                                  const auto place = table_.Find(key.Get());
                                  if (place.bucket != stored)
                                      ZOR_TRACE();
                                  if (place.found)
                                      return ZorRcNew(kDuplicateKeySite, kDuplicateKeyError, 0);
                                  // Detach passes both read references to the table without extra
                                  // counting.
                                  table_.InsertAt(place, Entry{key.Detach(), value.Detach()});
                                  return nullptr;
                              });
}

CZorPtr<IZorRc> CZorObjectMap::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // A stored count such as 38 is refused; the map is also refused unless it ends up with exactly
    // the stored count.
    return ZorMapLoad<CZorObjectMap, IZorObjectMap>(in, registry, out, kMapBucketCountSite);
}

// ------------------------------------------------------------ CZorObjectMapV

void* CZorObjectMapV::QueryInterface(uint64_t iid)
{
    if (iid == IZorObjectMapV::kIid)
        return static_cast<IZorObjectMapV*>(this);
    return CZorObjectMap::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorObjectMapV::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    return ZorMapLoad<CZorObjectMapV, IZorObjectMap>(in, registry, out, kMapVBucketCountSite);
}

// ------------------------------------------------------ CZorObjectMapCursor

void CZorObjectMapCursor::Reset()
{
    place_.Reset();
}

bool CZorObjectMapCursor::Next()
{
    // Bucket count and sizes are read afresh on each call, so changes to the map shift what the
    // cursor visits without reading outside the buckets.
    return place_.Next(*map_);
}

const CZorObjectMap::Entry* CZorObjectMapCursor::Current()
{
    // Before the first Next, after the last, or after the current bucket shrank, EntryAt gives
    // null and the getters answer null.
    const auto* entry = map_->EntryAt(place_.bucket, place_.entry);
    if (!entry)
        ZOR_TRACE();
    return entry;
}

void CZorObjectMapCursor::GetKey(CZorPtr<IZorBase>& out)
{
    const auto* entry = Current();
    out.Assign(entry ? entry->key : nullptr);
}

void CZorObjectMapCursor::GetValue(CZorPtr<IZorBase>& out)
{
    const auto* entry = Current();
    out.Assign(entry ? entry->value : nullptr);
}

// ------------------------------------------------------------------ builders

void XZorObjectMap::New(Builder& b)
{
    b = ZorNew<CZorObjectMap>();
}

void XZorObjectMap::AddAll(Builder& b, IZorObjectMap* source)
{
    // Set merges, so a source key already present keeps the builder's key object and takes the
    // source's value.
    if (!b) {
        ZOR_TRACE();
        return;
    }
    if (!source)
        return;
    CZorPtr<IZorObjectMapCursor> cursor;
    source->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        b->Set(key.Get(), value.Get());
    }
}

void XZorObjectMap::Freeze(Builder& b, CZorPtr<IZorObjectMap>& out)
{
    if (!b) {
        ZOR_TRACE();
        out.Reset();
        return;
    }
    // out takes its own reference before the builder drops its one, keeping the map alive across
    // the handover.
    out.Assign(static_cast<IZorObjectMap*>(b.Get()));
    b.Reset();
}

void XZorObjectMapV::New(Builder& b)
{
    b = ZorNew<CZorObjectMapV>();
}

void XZorObjectMapV::Freeze(Builder& b, CZorPtr<IZorObjectMapV>& out)
{
    CZorPtr<IZorObjectMap> frozen;
    XZorObjectMap::Freeze(b, frozen);
    // QueryFrom gives null for a plain CZorObjectMap, whose QueryInterface refuses IZorObjectMapV.
    out.QueryFrom(frozen);
}
