/*
 * Numbers context keys in the order they are first seen, and keeps one item's memo per key number.
 * SelectNumberedKey loads the chosen number's memo into value_ and error_, and Get hands those
 * out. Store writes both the loaded pair and the memo, so the two stay in step. Clear drops every
 * memo and leaves no key selected.
 */
#include "model/Cache/ItemCache.h"

#include "core/common/Object/Tracer.h"

#include <utility>

uint64_t QmcxContextKeyNumbers::NumberOf(IZorString* key)
{
    const std::u16string_view text = XZorString::View(key);
    if (const auto found = numbers_.find(text); found != numbers_.end())
        return found->second;
    // The size is read before insertion, so numbers are dense from zero: the first key gets 0 and
    // the second 1.
    const uint64_t number = numbers_.size();
    numbers_.emplace(std::u16string(text), number);
    return number;
}

CQmcxItemCache::CQmcxItemCache(std::shared_ptr<QmcxContextKeyNumbers> numbers)
    : numbers_(numbers ? std::move(numbers) : std::make_shared<QmcxContextKeyNumbers>())
{
}

void CQmcxItemCache::Get(CZorPtr<IZorBase>& out, ZorAcEvaluationContext& context)
{
    out = value_;
    if (error_)
        context.SetError(error_.Get());
}

void CQmcxItemCache::StoreValue(IZorBase* value)
{
    Store(value, nullptr);
}

void CQmcxItemCache::StoreError(IZorRc* error)
{
    Store(nullptr, error);
}

void CQmcxItemCache::Store(IZorBase* value, IZorRc* error)
{
    // With no key selected there is no slot to write, so the result is dropped.
    if (!selected_) {
        ZOR_TRACE();
        return;
    }
    value_.Assign(value);
    error_.Assign(error);
    Memo& memo = memos_[number_];
    memo.value = value_;
    memo.error = error_;
}

void CQmcxItemCache::SelectKey(IZorString* key)
{
    SelectNumberedKey(key, key ? numbers_->NumberOf(key) : 0);
}

void CQmcxItemCache::SelectNumberedKey(IZorString* key, uint64_t number)
{
    // Cleared first, so a key with no memo loads neither value nor error: the item is still to be
    // computed.
    value_.Reset();
    error_.Reset();
    // A null key still sets number_ to 0, but selected_ stays false, so Store never writes under
    // it.
    selected_ = key != nullptr;
    number_ = number;
    if (!key) {
        ZOR_TRACE();
        return;
    }
    if (const auto found = memos_.find(number); found != memos_.end()) {
        value_ = found->second.value;
        error_ = found->second.error;
    }
}

void CQmcxItemCache::Clear()
{
    memos_.clear();
    selected_ = false;
    value_.Reset();
    error_.Reset();
}
