// One shared data cache per kind of user in a process. The first Acquire
// creates the cache with its caller's parameters, later ones share it and
// their parameters are ignored; the last Release drops the holder's
// reference, so a later Acquire starts a fresh cache.
//
// A holder is a static object of the module that uses it:
//     constinit XZorDataCacheHolder gSeriesCache;
// Each user calls Acquire once when it starts and Release once when it
// stops, and keeps the cache reference from Acquire until then.
//
// A holder may be given a process-wide slot where it is declared:
//     constinit XZorDataCacheHolder gSeriesCache{ZorProcessReference::EconomicSeriesCacheHolder};
// The slot then holds the cache while it exists: filled when Acquire creates
// it, emptied when the last Release drops it, both under the holder's lock.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/DataCache/DataCache.h"
#include "core/common/System/ProcessReferences.h"

#include <cstdint>
#include <mutex>

class XZorDataCacheHolder {
public:
    struct Params {
        int64_t maximumAge;  // microseconds
        uint64_t maximumCount;
        bool countLimited;
        bool aging;
    };

    constexpr XZorDataCacheHolder() noexcept = default;
    constexpr explicit XZorDataCacheHolder(ZorProcessReference slot) noexcept : slot_(slot), hasSlot_(true) {}
    XZorDataCacheHolder(const XZorDataCacheHolder&) = delete;
    XZorDataCacheHolder& operator=(const XZorDataCacheHolder&) = delete;
    // A cache still held at exit is released here.
    ~XZorDataCacheHolder();

    // out is emptied first and receives the shared cache on success. Fails
    // when the new cache's own lock cannot be had; the caller is then not
    // counted as a user.
    [[nodiscard]] CZorPtr<IZorRc> Acquire(const Params& params, CZorPtr<IZorDataCache>& out);
    // True when no user is left (also, traced, for a Release without a
    // matching Acquire); false while users remain.
    bool Release();

private:
    // Guards cache_ and users_. Not an object: it lives as long as the
    // process, and an object made on first use would stay counted among the
    // live objects after every user has gone, as if a run had leaked it.
    std::mutex lock_;
    CZorPtr<IZorDataCache> cache_;
    uint64_t users_ = 0;
    ZorProcessReference slot_{};
    bool hasSlot_ = false;
};
