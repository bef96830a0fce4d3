// The memo of one item: its value or its error under every context key that
// was current when it was stored, and the one entry that the selected key
// has loaded. Items of the library and of the runtime that are costly to
// compute (a series read, a table, a runtime section's result) keep their
// results here per context.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/EvaluationContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct IQmcxItemCache : IZorBase {
    ZOR_INTERFACE(IQmcxItemCache, IZorBase, 0x1288f382be72ef90)

    // The value loaded for the current context, or null. A loaded error
    // replaces what the context's slot holds instead: the item's failure in
    // this context. With neither the item is still to be computed.
    virtual void Get(CZorPtr<IZorBase>& out, ZorAcEvaluationContext& context) = 0;
    // Memoize the result for the current context, replacing whatever result
    // it had there.
    virtual void StoreValue(IZorBase* value) = 0;
    virtual void StoreError(IZorRc* error) = 0;
};

// What the context cache does with its item caches.
struct IQmcxItemCacheControl : IZorBase {
    ZOR_INTERFACE(IQmcxItemCacheControl, IZorBase, 0xbb55455a6f992ada)

    // Makes key the current context and loads what is stored under it.
    virtual void SelectKey(IZorString* key) = 0;
    // Forgets every memo and the current context.
    virtual void Clear() = 0;
};

// Context keys numbered in the order they are first seen. The item caches
// of one context cache share a numbering, so that the key's text is looked
// up once per context change and each item cache is re-keyed by number.
class QmcxContextKeyNumbers {
public:
    uint64_t NumberOf(IZorString* key);

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const noexcept { return std::hash<std::u16string_view>{}(text); }
    };
    std::unordered_map<std::u16string, uint64_t, TextHash, std::equal_to<>> numbers_;
};

class CQmcxItemCache final : public CZorBaseImpl<CZorObject, IQmcxItemCache, IQmcxItemCacheControl> {
public:
    static constexpr uint64_t kClassId = 0xfda8bcc699977284;

    // numbers: the numbering shared with the other item caches of a context
    // cache; null gives the cache a numbering of its own.
    explicit CQmcxItemCache(std::shared_ptr<QmcxContextKeyNumbers> numbers = nullptr);

    uint64_t GetClassId() override { return kClassId; }

    void Get(CZorPtr<IZorBase>& out, ZorAcEvaluationContext& context) override;
    // Without a selected key nothing is stored (traced).
    void StoreValue(IZorBase* value) override;
    void StoreError(IZorRc* error) override;
    // A null key is traced and loads nothing.
    void SelectKey(IZorString* key) override;
    void Clear() override;

    // SelectKey for a key that the shared numbering has numbered already.
    void SelectNumberedKey(IZorString* key, uint64_t number);

private:
    ~CQmcxItemCache() override = default;

    // The value or the error stored for a context: one of them at most.
    struct Memo {
        CZorPtr<IZorBase> value;
        CZorPtr<IZorRc> error;
    };
    void Store(IZorBase* value, IZorRc* error);

    const std::shared_ptr<QmcxContextKeyNumbers> numbers_;
    // By the number of the context key.
    std::unordered_map<uint64_t, Memo> memos_;
    bool selected_ = false;
    uint64_t number_ = 0;
    // What memos_ holds under number_.
    CZorPtr<IZorBase> value_;
    CZorPtr<IZorRc> error_;
};

// Handed out for items that depend on so much of the context that no memo
// would ever be found again: it keeps nothing.
class CQmcxZeroItemCache final : public CZorBaseImpl<CZorObject, IQmcxItemCache> {
public:
    static constexpr uint64_t kClassId = 0xce6a59a3ae1480b6;

    CQmcxZeroItemCache() = default;

    uint64_t GetClassId() override { return kClassId; }

    // Never a value; the context is left as it is.
    void Get(CZorPtr<IZorBase>& out, ZorAcEvaluationContext&) override { out.Reset(); }
    void StoreValue(IZorBase*) override {}
    void StoreError(IZorRc*) override {}

private:
    ~CQmcxZeroItemCache() override = default;
};
