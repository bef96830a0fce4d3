/*
 * Counts the users of one lazily created data cache under a std::mutex. Acquire creates the cache
 * on the first call and mirrors it into the process slot, and each call raises users_. Release
 * lowers users_, and the last Release drops the cache and clears the slot.
 */
#include "core/common/Sets/DataCache/DataCacheHolder.h"

#include "core/common/Object/Tracer.h"

XZorDataCacheHolder::~XZorDataCacheHolder()
{
    cache_ = nullptr;
}

CZorPtr<IZorRc> XZorDataCacheHolder::Acquire(const Params& params, CZorPtr<IZorDataCache>& out)
{
    out = nullptr;
    const std::lock_guard guard(lock_);
    if (!cache_) {
        if (users_ != 0)
            ZOR_TRACE();
        CZorPtr<IZorRc> rc;
        const auto cache =
            ZorNew<CZorDataCache>(params.maximumCount, params.countLimited, params.maximumAge, params.aging, &rc);
        // A cache that fails to get its lock is discarded and users_ is left unchanged.
        if (rc)
            return rc;
        cache_.Assign(cache.Get());
        if (hasSlot_)
            ZorProcessReferenceSet(slot_, cache_.Get());
    } else if (users_ == 0) {
        ZOR_TRACE();
    }
    ++users_;
    out = cache_;
    return nullptr;
}

bool XZorDataCacheHolder::Release()
{
    const std::lock_guard guard(lock_);
    if (users_ == 0) {
        ZOR_TRACE();
        return true;
    }
    if (!cache_)
        ZOR_TRACE();
    if (--users_ != 0)
        return false;
    // Users that still hold their reference keep the cache alive until they drop it.
    cache_ = nullptr;
    if (hasSlot_)
        ZorProcessReferenceSet(slot_, nullptr);
    return true;
}
