/*
 * Implements integer maps over ZorMapTable, whose buckets keep their entries sorted by key, with a
 * key's bucket chosen as key modulo the bucket count. Get, Set and Remove all start from Find,
 * which reports the bucket, the index and whether the key is there. Each stored value holds one
 * reference, taken on Set or on read and given back through ZorIntegerMapTraits::Release. Compare
 * and Hash work from signed sorted key lists, so their order matches the integer boxes from
 * GetSortedKeys. Builders fill a map through its own Set and then freeze it into an interface
 * reference.
 */
#include "core/common/Sets/Map/IntegerMap.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Sorting.h"
#include "core/common/Values/Integers.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint64_t kMapBucketCountSite = 0x6ad54fbcd4ca91c7;
constexpr uint64_t kMapVBucketCountSite = 0x2cb27eaada19e048;
constexpr uint64_t kKeyOrderSite = 0x768771674e94f09c;

// A stored entry is at least its 8-byte key and the 8-byte class id of its value.
constexpr uint64_t kSmallestStoredEntry = 16;

} // namespace

// ------------------------------------------------------------ CZorIntegerMap

void* CZorIntegerMap::QueryInterface(uint64_t iid)
{
    // A plain map refuses IZorIntegerMapV, so holders of a frozen map cannot change it through
    // that interface; CZorIntegerMapV answers it before this runs.
    if (iid == IZorIntegerMapV::kIid)
        return nullptr;
    return CZorBaseImpl::QueryInterface(iid);
}

void CZorIntegerMap::Get(CZorPtr<IZorBase>& out, uint64_t key, bool* found)
{
    const auto place = table_.Find(key);
    if (found)
        *found = place.found;
    if (!place.found) {
        out.Reset();
        return;
    }
    // The receiver gets its own reference, and the map keeps its own.
    out.Assign(table_.EntryAt(place.bucket, static_cast<int64_t>(place.index))->value);
}

void CZorIntegerMap::NewCursor(CZorPtr<IZorIntegerMapCursor>& out)
{
    out = ZorNew<CZorIntegerMapCursor>(this);
}

bool CZorIntegerMap::Set(uint64_t key, IZorBase* value)
{
    // The new value is referenced before the old one is released, so setting a key to the value it
    // already holds never lets the count reach zero in between.
    if (value)
        value->AddRef();
    const auto place = table_.Find(key);
    if (place.found) {
        Entry* entry = table_.BucketAt(place.bucket).Data() + place.index;
        IZorBase* old = std::exchange(entry->value, value);
        if (old)
            old->Release();
        return false;
    }
    // The place from Find is the point that keeps the bucket sorted; with 4 buckets, key 10 goes
    // to bucket 2 (10 mod 4).
    table_.InsertAt(place, Entry{key, value});
    table_.GrowAfterInsert();
    return true;
}

bool CZorIntegerMap::Remove(uint64_t key)
{
    const auto place = table_.Find(key);
    if (!place.found)
        return false;
    // TakeAt hands the entry out of the table, and the traits then release its value reference.
    Entry entry = table_.TakeAt(place);
    ZorIntegerMapTraits::Release(entry);
    table_.ShrinkAfterRemove();
    return true;
}

void CZorIntegerMap::Clear()
{
    table_.Clear();
}

std::vector<int64_t> CZorIntegerMap::SortedKeys()
{
    std::vector<int64_t> keys;
    // Keys become signed here, so 0x8000000000000000 and above sort before 1, which matches the
    // order of the integer boxes.
    keys.reserve(table_.Count());
    for (uint64_t b = 0; b < table_.BucketCount(); ++b) {
        const auto& bucket = table_.BucketAt(b);
        for (uint64_t i = 0; i < bucket.Count(); ++i)
            keys.push_back(static_cast<int64_t>(bucket.Data()[i].key));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CZorIntegerMap::GetSortedKeys(CZorPtr<IZorArray>& out)
{
    const uint64_t count = table_.Count();
    XZorArray::Builder b;
    XZorArrayM::NewSized(b, count);
    uint64_t filled = 0;
    for (uint64_t bucket = 0; bucket < table_.BucketCount(); ++bucket) {
        // filled < count stops writes past the array that was sized for count entries.
        for (uint64_t i = 0; i < table_.BucketSize(bucket) && filled < count; ++i) {
            const auto box = ZorNew<CZorInteger>(static_cast<int64_t>(table_.BucketAt(bucket).Data()[i].key));
            b->Set(filled++, static_cast<IZorInteger*>(box.Get()));
        }
    }
    if (filled != count)
        ZOR_TRACE();
    // The boxes are sorted after filling because buckets group keys by remainder, not in overall
    // order.
    XZorSorting_Quick::Sort(b.Get(), XZorSorting_Quick::CompareAscending, nullptr);
    if (b->GetCount() != count)
        ZOR_TRACE();
    XZorArray::Freeze(b, out);
}

int64_t CZorIntegerMap::Compare(IZorClassId* other)
{
    // A null other, or one without a class id, orders after this map.
    if (!other)
        return 1;
    const auto otherId = CZorPtr<IZorClassId>::Query(other);
    if (!otherId)
        return 1;
    // Class ids compare as unsigned numbers, so a plain map and a CZorIntegerMapV never compare
    // equal.
    if (const int64_t order = ZorComparable::CompareUnsigned(GetClassId(), otherId->GetClassId()))
        return order;
    const auto that = CZorPtr<IZorIntegerMap>::Query(other);
    if (!that) {
        // Our class id on something that is no map.
        ZOR_TRACE();
        return 1;
    }
    // Next, the map with fewer entries orders first.
    if (const int64_t order = ZorComparable::CompareUnsigned(GetCount(), that->GetCount()))
        return order;

    // The sorted key lists hold integer boxes, which order as signed numbers.
    const std::vector<int64_t> mine = SortedKeys();
    // The other map's keys come from its cursor and are sorted the same signed way; for keys {1,
    // 3} against {1, 2}, the first difference, 3 against 2, makes the result 1.
    std::vector<int64_t> theirs;
    theirs.reserve(mine.size());
    CZorPtr<IZorIntegerMapCursor> cursor;
    that->NewCursor(cursor);
    while (cursor->Next())
        theirs.push_back(static_cast<int64_t>(cursor->GetKey()));
    std::sort(theirs.begin(), theirs.end());
    if (mine != theirs)
        return std::lexicographical_compare(mine.begin(), mine.end(), theirs.begin(), theirs.end()) ? -1 : 1;

    // With equal key lists, the values decide in ascending key order through
    // ZorComparable::Compare, and the first non-zero result wins.
    for (const int64_t key : mine) {
        CZorPtr<IZorBase> ours;
        CZorPtr<IZorBase> others;
        bool foundOurs = false;
        bool foundOthers = false;
        Get(ours, static_cast<uint64_t>(key), &foundOurs);
        that->Get(others, static_cast<uint64_t>(key), &foundOthers);
        if (!foundOurs || !foundOthers)
            ZOR_TRACE();
        if (const int64_t order = ZorComparable::Compare(ours.Get(), others.Get()))
            return order;
    }
    return 0;
}

uint64_t CZorIntegerMap::Hash()
{
    // For class id C holding only key 2 with a null value, the hash is C*171 + 2, wrapping modulo
    // 2^64; a value that answers IZorComparable then multiplies by 19 and adds its own hash.
    uint64_t hash = GetClassId();
    for (const int64_t signedKey : SortedKeys()) {
        const auto key = static_cast<uint64_t>(signedKey);
        hash = hash * 171 + key;
        const auto place = table_.Find(key);
        if (!place.found) {
            ZOR_TRACE();
            continue;
        }
        IZorBase* value = table_.EntryAt(place.bucket, static_cast<int64_t>(place.index))->value;
        // Null and non-comparable values still fold their key in but add nothing else.
        if (!value)
            continue;
        if (auto* comparable = static_cast<IZorComparable*>(value->QueryInterface(IZorComparable::kIid)))
            hash = hash * 19 + comparable->Hash();
    }
    return hash;
}

CZorPtr<IZorRc> CZorIntegerMap::Serialize(IZorDataStreamO& out)
{
    // The table writes the buckets as they lie, and the lambda writes each entry's key as an
    // unsigned integer.
    return table_.Serialize(out, [&](const Entry& entry) { return out.WriteUInteger(entry.key); });
}

CZorPtr<IZorRc> CZorIntegerMap::ReadBody(IZorDataStreamI& in, IZorIntegerMap* registry)
{
    // The 16-byte smallest entry lets ReadBuckets weigh a claimed entry count against the data
    // that is left.
    return table_.ReadBuckets(in, kSmallestStoredEntry, ZOR_SITE("IntegerMap.cpp:EntryCountBeyondData"),
                              [&](uint64_t b, uint64_t i) -> CZorPtr<IZorRc> {
                                  uint64_t key = 0;
                                  if (auto rc = in.ReadUInteger(key))
                                      return rc;
                                  // Each key must be strictly greater than the one before it in
                                  // its bucket; this keeps buckets sorted for Find and rejects
                                  // duplicate keys, with a bad-data code that carries the key.
                                  if (i > 0 && key <= table_.BucketAt(b).Data()[i - 1].key) {
                                      ZOR_TRACE();
                                      return ZorRcNew(kKeyOrderSite, ZorErrBadData, key);
                                  }
                                  CZorPtr<IZorBase> value;
                                  if (auto rc = in.ReadObject(registry, value))
                                      return rc;
                                  // Detach moves the reference from the stream into the entry,
                                  // which the map then owns.
                                  table_.Append(b, Entry{key, value.Detach()});
                                  return nullptr;
                              });
}

CZorPtr<IZorRc> CZorIntegerMap::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    // The two loaders share ZorMapLoad and differ only in the class they make and the site id they
    // pass.
    return ZorMapLoad<CZorIntegerMap, IZorIntegerMap>(in, registry, out, kMapBucketCountSite);
}

// ----------------------------------------------------------- CZorIntegerMapV

void* CZorIntegerMapV::QueryInterface(uint64_t iid)
{
    if (iid == IZorIntegerMapV::kIid)
        return static_cast<IZorIntegerMapV*>(this);
    return CZorIntegerMap::QueryInterface(iid);
}

CZorPtr<IZorRc> CZorIntegerMapV::Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
{
    return ZorMapLoad<CZorIntegerMapV, IZorIntegerMap>(in, registry, out, kMapVBucketCountSite);
}

// ----------------------------------------------------- CZorIntegerMapCursor

void CZorIntegerMapCursor::Reset()
{
    place_.Reset();
}

bool CZorIntegerMapCursor::Next()
{
    return place_.Next(*map_);
}

uint64_t CZorIntegerMapCursor::GetKey()
{
    // GetKey answers 0 off an entry, which is also a valid key; only the trace tells the two
    // apart.
    const auto* entry = map_->EntryAt(place_.bucket, place_.entry);
    if (!entry) {
        ZOR_TRACE();
        return 0;
    }
    return entry->key;
}

void CZorIntegerMapCursor::GetValue(CZorPtr<IZorBase>& out)
{
    const auto* entry = map_->EntryAt(place_.bucket, place_.entry);
    if (!entry) {
        ZOR_TRACE();
        out.Reset();
        return;
    }
    out.Assign(entry->value);
}

// ------------------------------------------------------------------ builders

void XZorIntegerMap::New(Builder& b)
{
    b = ZorNew<CZorIntegerMap>();
}

void XZorIntegerMap::AddAll(Builder& b, IZorIntegerMap* source)
{
    if (!b) {
        ZOR_TRACE();
        return;
    }
    if (!source)
        return;
    CZorPtr<IZorIntegerMapCursor> cursor;
    source->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> value;
        cursor->GetValue(value);
        // Set on a key the builder already holds replaces its value, so the source's value wins.
        b->Set(cursor->GetKey(), value.Get());
    }
}

void XZorIntegerMap::Freeze(Builder& b, CZorPtr<IZorIntegerMap>& out)
{
    if (!b) {
        ZOR_TRACE();
        out.Reset();
        return;
    }
    // out takes its own reference before the builder drops its own, so the map survives the
    // hand-over.
    out.Assign(static_cast<IZorIntegerMap*>(b.Get()));
    b.Reset();
}

void XZorIntegerMapV::New(Builder& b)
{
    b = ZorNew<CZorIntegerMapV>();
}

void XZorIntegerMapV::Freeze(Builder& b, CZorPtr<IZorIntegerMapV>& out)
{
    CZorPtr<IZorIntegerMap> frozen;
    XZorIntegerMap::Freeze(b, frozen);
    // QueryFrom leaves out null unless the map answers IZorIntegerMapV, which a plain
    // CZorIntegerMap refuses.
    out.QueryFrom(frozen);
}
