/*
 * Keeps a mutex-guarded object map from keys to cached values. With aging, each value is stored
 * inside a frozen two-element array made by StampedEntry, with the insertion time first and the
 * value second, and AgeOf reads that time back so Get, Evict and Purge can judge staleness. Every
 * public call takes lock_ before touching entries_. Evict runs only from Put, while that lock is
 * held, and only when a count-limited cache is full and the key is new.
 */
#include "core/common/Sets/DataCache/DataCache.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Times/Date.h"

#include <limits>
#include <vector>

namespace {

// The stored form of an aging entry: [insertion time, value].
CZorPtr<IZorBase> StampedEntry(int64_t now, IZorBase* value)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 2);
    const CZorPtr<IZorTimestamp> stamp = XZorTimestamp::New(now);
    b->Set(0, stamp.Get());
    b->Set(1, value);
    CZorPtr<IZorArray> entry;
    XZorArray::Freeze(b, entry);
    return CZorPtr<IZorBase>(entry.Get());
}

int64_t Now() noexcept
{
    int64_t now = 0;
    ZorWinNowUtc(now);
    return now;
}

} // namespace

CZorDataCache::CZorDataCache(uint64_t maximumCount, bool countLimited, int64_t maximumAge, bool aging,
                             CZorPtr<IZorRc>* rc)
    : maximumAge_(maximumAge), maximumCount_(maximumCount), countLimited_(countLimited), aging_(aging)
{
    XZorObjectMap::Builder map;
    XZorObjectMapV::New(map);
    XZorObjectMapV::Freeze(map, entries_);
    // When the mutex cannot be made, the map already exists and the cache is still usable; only
    // the return code is handed back.
    if (CZorPtr<IZorRc> failed = ZorWinCreateMutex(lock_)) {
        ZOR_TRACE();
        if (rc)
            *rc = std::move(failed);
    }
}

int64_t CZorDataCache::AgeOf(IZorBase* entry, int64_t now) const
{
    const auto pair = CZorPtr<IZorArray>::Query(entry);
    const auto stamp = ZorArrayGetAs<IZorTimestamp>(pair.Get(), 0);
    if (!stamp) {
        ZOR_TRACE();
        // The largest int64 makes an unstamped entry stale under any smaller maximum age.
        return std::numeric_limits<int64_t>::max();
    }
    // With maximumAge_ 5000000 and a stamp 6000000 before now, the age is 6000000 and IsStale
    // reports true; an age exactly equal to the maximum is still fresh.
    return now - stamp->GetTime();
}

void CZorDataCache::Get(CZorPtr<IZorBase>& out, IZorBase* key)
{
    // out is emptied first, so every early return leaves it null.
    out.Reset();
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    CZorPtr<IZorBase> entry;
    entries_->Get(entry, key, nullptr);
    // Without aging the map holds the bare value, which is returned as is.
    if (!aging_) {
        out = std::move(entry);
        return;
    }
    const auto pair = CZorPtr<IZorArray>::Query(entry);
    if (!pair)
        return;
    if (pair->GetCount() != 2)
        ZOR_TRACE();
    // A stale entry is removed on read, so later reads and the count no longer see it.
    if (IsStale(AgeOf(pair.Get(), Now()))) {
        entries_->Remove(key);
        return;
    }
    pair->Get(out, 1);
}

void CZorDataCache::Put(IZorBase* key, IZorBase* value)
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    if (countLimited_) {
        // A count limit of zero stores nothing.
        if (maximumCount_ == 0)
            return;
        bool present = false;
        CZorPtr<IZorBase> ignored;
        entries_->Get(ignored, key, &present);
        // Replacing an existing key does not grow the map, so only a new key in a full cache
        // evicts; the time passed matters only with aging.
        if (!present && entries_->GetCount() >= maximumCount_)
            Evict(aging_ ? Now() : 0);
    }
    if (aging_)
        entries_->Set(key, StampedEntry(Now(), value).Get());
    else
        entries_->Set(key, value);
}

void CZorDataCache::Evict(int64_t now)
{
    if (entries_->GetCount() != maximumCount_)
        ZOR_TRACE();
    CZorPtr<IZorObjectMapCursor> cursor;
    entries_->NewCursor(cursor);
    if (aging_) {
        CZorPtr<IZorBase> oldest;
        bool haveOldest = false;
        int64_t oldestAge = 0;
        while (cursor->Next()) {
            CZorPtr<IZorBase> key;
            CZorPtr<IZorBase> entry;
            cursor->GetKey(key);
            cursor->GetValue(entry);
            const int64_t age = AgeOf(entry.Get(), now);
            // The first stale entry met is removed and the walk stops at once, so the cursor never
            // advances over a map that has just changed; clearing haveOldest keeps the oldest
            // candidate from being removed as well.
            if (IsStale(age)) {
                entries_->Remove(key.Get());
                haveOldest = false;
                break;
            }
            // Strictly older only: among equal ages the first met stays the candidate.
            if (!haveOldest || age > oldestAge) {
                oldest = std::move(key);
                oldestAge = age;
                haveOldest = true;
            }
        }
        if (haveOldest)
            entries_->Remove(oldest.Get());
    } else if (cursor->Next()) {
        // Without aging, the entry dropped is simply the first one the cursor yields.
        CZorPtr<IZorBase> key;
        cursor->GetKey(key);
        entries_->Remove(key.Get());
    } else {
        ZOR_TRACE();
    }
    // Evict should leave room for exactly one new key; a count still at or above the limit is
    // traced.
    if (entries_->GetCount() >= maximumCount_)
        ZOR_TRACE();
}

void CZorDataCache::Purge()
{
    // Without aging nothing is ever stale, so the lock is not even taken.
    if (!aging_)
        return;
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    const int64_t now = Now();
    std::vector<CZorPtr<IZorBase>> stale;
    CZorPtr<IZorObjectMapCursor> cursor;
    entries_->NewCursor(cursor);
    while (cursor->Next()) {
        CZorPtr<IZorBase> entry;
        cursor->GetValue(entry);
        if (IsStale(AgeOf(entry.Get(), now))) {
            CZorPtr<IZorBase> key;
            cursor->GetKey(key);
            stale.push_back(std::move(key));
        }
    }
    // Removing while the cursor walked would move entries under it.
    cursor = nullptr;
    for (auto key = stale.rbegin(); key != stale.rend(); ++key)
        entries_->Remove(key->Get());
}

void CZorDataCache::Clear()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    entries_->Clear();
}

uint64_t CZorDataCache::GetCount()
{
    ZorSyncGuard guard;
    XZorSync::Enter(lock_, guard);
    return entries_->GetCount();
}
