#include "core/common/Sets/DataCache/DataCacheHolder.h"

#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

XZorDataCacheHolder::~XZorDataCacheHolder()
{
    cache_ = nullptr;
    if (IZorMutex* lock = lock_.exchange(nullptr))
        lock->Release();
}

CZorPtr<IZorRc> XZorDataCacheHolder::Lock(CZorPtr<IZorMutex>& out)
{
    out.Assign(lock_.load(std::memory_order_acquire));
    if (out)
        return nullptr;
    CZorPtr<IZorMutex> created;
    if (CZorPtr<IZorRc> rc = ZorWinCreateMutex(created))
        return rc;
    // Two first users may race here; the loser's mutex is dropped and both
    // lock the winner's, so the holder never has two locks.
    IZorMutex* expected = nullptr;
    if (lock_.compare_exchange_strong(expected, created.Get(), std::memory_order_acq_rel)) {
        created->AddRef();
        out = std::move(created);
    } else {
        out.Assign(expected);
    }
    return nullptr;
}

CZorPtr<IZorRc> XZorDataCacheHolder::Acquire(const Params& params, CZorPtr<IZorDataCache>& out)
{
    out = nullptr;
    CZorPtr<IZorMutex> lock;
    if (CZorPtr<IZorRc> rc = Lock(lock))
        return rc;
    ZorSyncGuard guard;
    XZorSync::Enter(lock, guard);
    if (!cache_) {
        if (users_ != 0)
            ZOR_TRACE();
        CZorPtr<IZorRc> rc;
        const auto cache =
            ZorNew<CZorDataCache>(params.maximumCount, params.countLimited, params.maximumAge, params.aging, &rc);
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
    CZorPtr<IZorMutex> lock;
    if (CZorPtr<IZorRc> rc = Lock(lock))
        return false;
    ZorSyncGuard guard;
    XZorSync::Enter(lock, guard);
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
