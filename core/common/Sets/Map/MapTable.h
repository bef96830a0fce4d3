// The bucket table both hash maps are built on, with their shared cursor
// place and loader: a prime-sized table of
// buckets, each a sorted CZorPrimitiveArray searched by bisection, with the
// maps' growth and shrink rules. Entries are plain records of raw references;
// the table owns one reference per non-null pointer in them and releases them
// through the traits.
//
// Traits supply
//     using Entry = ...;                 // trivially copyable
//     using Key = ...;                   // what a lookup passes
//     static uint64_t BucketOf(Key key, uint64_t buckets);
//     static int64_t Order(const Entry& entry, Key key);   // entry against key
//     static Key KeyOf(const Entry& entry);
//     static void Release(Entry& entry);  // drops the entry's references
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Map/PrimeNumber.h"
#include "core/common/Sets/PrimitiveArray.h"

#include <cstdint>
#include <vector>

template <class Traits>
class ZorMapTable {
public:
    using Entry = typename Traits::Entry;
    using Key = typename Traits::Key;
    using Bucket = CZorPrimitiveArray<Entry>;

    struct Place {
        uint64_t bucket;
        uint64_t index;  // of the entry, or where it would be inserted
        bool found;
    };

    explicit ZorMapTable(uint64_t requested) : buckets_(ZorMapBucketCount(requested)) {}
    ~ZorMapTable() { ReleaseAll(); }
    ZorMapTable(const ZorMapTable&) = delete;
    ZorMapTable& operator=(const ZorMapTable&) = delete;

    uint64_t Count() const noexcept { return count_; }
    uint64_t BucketCount() const noexcept { return buckets_.size(); }
    uint64_t BucketSize(uint64_t bucket) const noexcept
    {
        return bucket < buckets_.size() ? buckets_[bucket].Count() : 0;
    }
    Bucket& BucketAt(uint64_t bucket) noexcept { return buckets_[bucket]; }

    // The entry at a position, or null when there is none (no trace: the
    // cursor decides what an empty position means).
    Entry* EntryAt(uint64_t bucket, int64_t index) noexcept
    {
        if (bucket >= buckets_.size() || index < 0 || static_cast<uint64_t>(index) >= buckets_[bucket].Count())
            return nullptr;
        return buckets_[bucket].Data() + index;
    }

    Place Find(Key key) noexcept { return FindIn(Traits::BucketOf(key, buckets_.size()), key); }

    // Bisects one bucket; negative order moves right, positive left.
    Place FindIn(uint64_t bucket, Key key) noexcept
    {
        Bucket& entries = buckets_[bucket];
        uint64_t low = 0;
        uint64_t high = entries.Count();
        while (low < high) {
            const uint64_t middle = low + (high - low) / 2;
            const int64_t order = Traits::Order(entries.Data()[middle], key);
            if (order < 0)
                low = middle + 1;
            else if (order > 0)
                high = middle;
            else
                return {bucket, middle, true};
        }
        return {bucket, low, false};
    }

    // Stores an entry (whose references the table takes over) at a place
    // Find reported as free.
    void InsertAt(const Place& place, const Entry& entry) noexcept
    {
        *buckets_[place.bucket].InsertAt(place.index) = entry;
        ++count_;
    }

    // Takes the entry out and hands its references to the caller.
    Entry TakeAt(const Place& place) noexcept
    {
        Bucket& entries = buckets_[place.bucket];
        const Entry entry = entries.Data()[place.index];
        entries.RemoveAt(place.index);
        --count_;
        return entry;
    }

    // Appends behind a bucket's last entry, for loaders that read entries in
    // stored order and check that order themselves.
    void Append(uint64_t bucket, const Entry& entry) noexcept
    {
        Bucket& entries = buckets_[bucket];
        *entries.InsertAt(entries.Count()) = entry;
        ++count_;
    }

    void GrowAfterInsert() noexcept
    {
        if (28 * BucketCount() < count_)
            Resize(2 * BucketCount());
    }
    void ShrinkAfterRemove() noexcept
    {
        if (count_ < 4 * BucketCount())
            Resize(BucketCount() / 2);
    }

    // Moves every entry to the table a requested size n calls for.
    void Resize(uint64_t n) noexcept
    {
        const uint64_t c = ZorMapBucketCount(n);
        if (c == BucketCount())
            return;
        std::vector<Bucket> old(c);
        old.swap(buckets_);
        uint64_t moved = 0;
        for (Bucket& entries : old) {
            for (uint64_t i = 0; i < entries.Count(); ++i) {
                Entry& entry = entries.Data()[i];
                const Key key = Traits::KeyOf(entry);
                const Place place = FindIn(Traits::BucketOf(key, c), key);
                if (place.found) {
                    // Two keys that were distinct now compare equal: the
                    // first one stays, the later one is dropped.
                    ZOR_TRACE();
                    Traits::Release(entry);
                    continue;
                }
                *buckets_[place.bucket].InsertAt(place.index) = entry;
                ++moved;
            }
            while (entries.Count() > 0)
                entries.TakeLast();
            entries.Free();
        }
        if (moved != count_)
            ZOR_TRACE();
        count_ = moved;
    }

    // Releases every entry, each bucket from its last entry, and returns to one bucket.
    void Clear() noexcept
    {
        ReleaseAll();
        if (count_ != 0)
            ZOR_TRACE();
        count_ = 0;
        Resize(1);
    }

    // Room in one bucket for `entries` more, which a loader has checked
    // against its input. The object map's loader files an entry under the
    // bucket its key hashes to now, so a bucket may already hold entries
    // stored under an earlier one when its own stored count is read.
    void Reserve(uint64_t bucket, uint64_t entries) noexcept
    {
        Bucket& room = buckets_[bucket];
        room.Reserve(room.Count() + entries);
    }

    // The stored body: the bucket count, then per bucket its size and each
    // entry's key (written by writeKey) and value, in table order.
    template <class WriteKey>
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out, WriteKey writeKey)
    {
        if (auto rc = out.WriteUInteger(BucketCount()))
            return rc;
        for (uint64_t b = 0; b < BucketCount(); ++b) {
            const uint64_t size = BucketSize(b);
            if (auto rc = out.WriteUInteger(size))
                return rc;
            for (uint64_t i = 0; i < size; ++i) {
                const Entry entry = BucketAt(b).Data()[i];
                if (auto rc = writeKey(entry))
                    return rc;
                if (auto rc = out.WriteObject(entry.value))
                    return rc;
            }
        }
        return nullptr;
    }

    // The stored buckets after the bucket count: per bucket its size, then
    // that many entries, each read by readEntry(bucket, index). A size the
    // rest of the data cannot hold at smallestEntry bytes an entry is
    // refused at countSite before anything is reserved.
    template <class ReadEntry>
    [[nodiscard]] CZorPtr<IZorRc> ReadBuckets(IZorDataStreamI& in, uint64_t smallestEntry, uint64_t countSite,
                                              ReadEntry readEntry)
    {
        for (uint64_t b = 0; b < BucketCount(); ++b) {
            uint64_t count = 0;
            if (auto rc = in.ReadUInteger(count))
                return rc;
            if (count > in.GetRemaining() / smallestEntry)
                return ZorRcNew(countSite, ZorErrBadData, count);
            Reserve(b, count);
            for (uint64_t i = 0; i < count; ++i) {
                if (auto rc = readEntry(b, i))
                    return rc;
            }
        }
        return nullptr;
    }

private:
    void ReleaseAll() noexcept
    {
        for (Bucket& entries : buckets_) {
            while (entries.Count() > 0) {
                Entry entry = entries.TakeLast();
                --count_;
                Traits::Release(entry);
            }
            entries.Free();
        }
    }

    std::vector<Bucket> buckets_;
    uint64_t count_ = 0;
};

// A cursor's place among a map's buckets; before the first entry after Reset.
struct ZorMapCursorPlace {
    uint64_t bucket = 0;
    int64_t entry = -1;

    void Reset() noexcept
    {
        bucket = 0;
        entry = -1;
    }
    // Moves to the next entry of map, whose buckets may have changed since.
    template <class Map>
    bool Next(Map& map) noexcept
    {
        while (bucket < map.GetBucketCount()) {
            ++entry;
            if (static_cast<uint64_t>(entry) < map.GetBucketSize(bucket))
                return true;
            entry = -1;
            ++bucket;
        }
        return false;
    }
};

// Reads a stored map of class Map (its bucket count, then its body) and hands
// it out as Interface. The count is checked before it is used at all: the
// prime search and the table would otherwise run on whatever the bytes say.
template <class Map, class Interface>
[[nodiscard]] CZorPtr<IZorRc> ZorMapLoad(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out,
                                         uint64_t bucketCountSite)
{
    uint64_t stored = 0;
    if (auto rc = in.ReadUInteger(stored))
        return rc;
    if (!ZorMapStoredBucketCountValid(stored, in.GetRemaining()))
        return ZorRcNew(bucketCountSite, ZorErrBadData, stored);
    const auto map = ZorNew<Map>(stored);
    if (map->GetBucketCount() != stored)
        return ZorRcNew(bucketCountSite, ZorErrBadData, stored);
    if (auto rc = map->ReadBody(in, registry))
        return rc;
    out.Assign(static_cast<Interface*>(map.Get()));
    return nullptr;
}
