#include "model/Cache/ContextCache.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Map/ObjectMap.h"

CQmcxContextCache::CQmcxContextCache()
    : byKeyObject_(ZorNew<CZorObjectMapV>()), numbers_(std::make_shared<QmcxContextKeyNumbers>())
{
}

void CQmcxContextCache::SetKey(IZorString* key)
{
    // The same context again (a date set twice): every item cache already
    // shows what is stored under it, since stores keep the loaded entry and
    // the memo in step.
    if (key && key_ && ZorComparable::Compare(key, key_.Get()) == 0)
        return;
    key_.Assign(key);
    number_ = key ? numbers_->NumberOf(key) : 0;
    for (const auto& item : items_)
        item->SelectNumberedKey(key, number_);
}

void CQmcxContextCache::GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject)
{
    if (keyObject) {
        CZorPtr<IZorBase> found;
        byKeyObject_->Get(found, keyObject, nullptr);
        if (found) {
            out.QueryFrom(found);
            return;
        }
    }
    auto item = ZorNew<CQmcxItemCache>(numbers_);
    item->SelectNumberedKey(key_.Get(), number_);
    if (keyObject)
        byKeyObject_->Set(keyObject, static_cast<IQmcxItemCache*>(item.Get()));
    out.Assign(item.Get());
    items_.push_back(std::move(item));
}

void CQmcxContextCache::Clear()
{
    key_.Reset();
    for (const auto& item : items_)
        item->Clear();
}
