/*
 * Gives each calculation a quote source that checks the shared process cache first. It computes a
 * quote only on a miss and stores it for later sources.
 */
#include "client/runtime/Quotes/QuotesInterface.h"

#include "client/runtime/Quotes/Quotes.h"
#include "core/common/System/ProcessReferences.h"

namespace {

// The process-wide slot holds the cache exactly while a source exists: the
// holder fills and empties it under its own lock.
constinit XZorDataCacheHolder gQuoteCache{ZorProcessReference::QuoteCacheHolder};

} // namespace

CQmquInterface::CQmquInterface(IZorBase* environment, IZorBase* model, CZorPtr<IZorRc>& rc)
    : environment_(CZorPtr<IQmxxInterface>::Query(environment)), model_(CZorPtr<IQmcxInterface>::Query(model))
{
    rc = gQuoteCache.Acquire(QmquQuoteCacheParams, cache_);
}

CQmquInterface::~CQmquInterface()
{
    // Release is only called when Acquire gave a cache, so a source that failed to join never
    // releases a share it did not hold.
    if (cache_) {
        cache_.Reset();
        gQuoteCache.Release();
    }
}

CZorPtr<IZorRc> CQmquInterface::GetQuote(IZorString* symbol, CZorPtr<IQmquQuote>& out)
{
    out.Reset();
    if (cache_) {
        CZorPtr<IZorBase> cached;
        cache_->Get(cached, symbol);
        out = CZorPtr<IQmquQuote>::Query(cached);
        if (out)
            return nullptr;
    }
    if (CZorPtr<IZorRc> rc = XQmquQuotes::GetQuote(environment_.Get(), model_.Get(), symbol, out))
        return rc;
    // Only successful quotes are stored; a failure returns above.
    if (cache_)
        cache_->Put(symbol, out.Get());
    return nullptr;
}
