// A bounded cache from object keys to objects, safe to share between threads.
// Entries remember when they were put; an entry older than the maximum age is
// stale and goes when it is read, purged, or when a full cache needs room.
// A count-limited cache that is full makes room for a new key by dropping the
// first stale entry it meets, else the oldest one; a cache without a count
// limit grows until Purge, Clear or stale reads shrink it.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Synchronization/Mutex.h"

#include <cstdint>

struct IZorDataCache : IZorBase {
    ZOR_INTERFACE(IZorDataCache, IZorBase, 0x14048340cc0193f6)

    // The value under key with a reference for the receiver, or null when
    // the key is absent, stale, or stored with null.
    virtual void Get(CZorPtr<IZorBase>& out, IZorBase* key) = 0;
    // Stores value (null included) under key; putting a key again renews
    // its insertion time.
    virtual void Put(IZorBase* key, IZorBase* value) = 0;
    // Removes every stale entry.
    virtual void Purge() = 0;
    virtual void Clear() = 0;
};

class CZorDataCache final : public CZorBaseImpl<CZorObject, IZorDataCache> {
public:
    static constexpr uint64_t kClassId = 0x9d4794e5dd111bce;

    // maximumAge in microseconds; it matters only with aging, maximumCount
    // only with countLimited. When the cache's own mutex cannot be had, its
    // return code goes to rc (when given) and the cache works unlocked.
    CZorDataCache(uint64_t maximumCount, bool countLimited, int64_t maximumAge, bool aging, CZorPtr<IZorRc>* rc);

    void Get(CZorPtr<IZorBase>& out, IZorBase* key) override;
    void Put(IZorBase* key, IZorBase* value) override;
    void Purge() override;
    void Clear() override;
    uint64_t GetClassId() override { return kClassId; }

    // Entries held, stale ones included.
    uint64_t GetCount();

private:
    ~CZorDataCache() override = default;

    // Makes room for one new key; the lock is held.
    void Evict(int64_t now);
    // now minus the insertion time that an entry carries. An entry that is no
    // stamped pair is traced and counts as stale.
    int64_t AgeOf(IZorBase* entry, int64_t now) const;
    bool IsStale(int64_t age) const noexcept { return age > maximumAge_; }

    CZorPtr<IZorMutex> lock_;
    CZorPtr<IZorObjectMapV> entries_;
    const int64_t maximumAge_;
    const uint64_t maximumCount_;
    const bool countLimited_;
    const bool aging_;
};
