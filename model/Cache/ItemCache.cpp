#include "model/Cache/ItemCache.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"

CQmcxItemCache::CQmcxItemCache() : values_(ZorNew<CZorObjectMapV>()), errors_(ZorNew<CZorObjectMapV>()) {}

void CQmcxItemCache::Get(CZorPtr<IZorBase>& out, ZorAcEvaluationContext& context)
{
    out = value_;
    if (error_)
        context.SetError(error_.Get());
}

void CQmcxItemCache::StoreValue(IZorBase* value)
{
    if (!key_) {
        ZOR_TRACE();
        return;
    }
    value_.Assign(value);
    error_.Reset();
    values_->Set(key_.Get(), value);
    if (errors_->GetCount() != 0)
        errors_->Remove(key_.Get());
}

void CQmcxItemCache::StoreError(IZorRc* error)
{
    if (!key_) {
        ZOR_TRACE();
        return;
    }
    value_.Reset();
    error_.Assign(error);
    if (values_->GetCount() != 0)
        values_->Remove(key_.Get());
    errors_->Set(key_.Get(), error);
}

void CQmcxItemCache::SelectKey(IZorString* key)
{
    if (!key)
        ZOR_TRACE();
    key_.Assign(key);
    value_.Reset();
    error_.Reset();
    if (!key)
        return;
    // Every date change re-keys every item cache, so skip the lookups that
    // cannot find anything.
    if (values_->GetCount() != 0)
        values_->Get(value_, key, nullptr);
    if (errors_->GetCount() != 0) {
        CZorPtr<IZorBase> error;
        errors_->Get(error, key, nullptr);
        error_.QueryFrom(error);
    }
}

void CQmcxItemCache::Clear()
{
    values_->Clear();
    errors_->Clear();
    key_.Reset();
    value_.Reset();
    error_.Reset();
}
