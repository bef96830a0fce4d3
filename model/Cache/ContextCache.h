// The item caches of one set of dependency flags: one per key object that
// identifies an item, all showing the memos of the same context key.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/String.h"
#include "model/Cache/ItemCache.h"

#include <cstdint>
#include <memory>
#include <vector>

struct IQmcxContextCache : IZorBase {
    ZOR_INTERFACE(IQmcxContextCache, IZorBase, 0x49b5cefcb877987f)

    // Every item cache shows what it holds for key from now on.
    virtual void SetKey(IZorString* key) = 0;
    // The item cache of the key object: the same one for key objects that
    // compare equal structurally, a new one at every request for null.
    virtual void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject) = 0;
    // Forgets every memo of every item cache, and the current key.
    virtual void Clear() = 0;
};

class CQmcxContextCache final : public CZorBaseImpl<CZorObject, IQmcxContextCache> {
public:
    static constexpr uint64_t kClassId = 0x759259aee8d7231f;

    CQmcxContextCache();

    uint64_t GetClassId() override { return kClassId; }

    void SetKey(IZorString* key) override;
    void GetItemCache(CZorPtr<IQmcxItemCache>& out, IZorBase* keyObject) override;
    void Clear() override;

private:
    ~CQmcxContextCache() override = default;

    // Every item cache handed out, in creation order; those of null key
    // objects are only here.
    std::vector<CZorPtr<CQmcxItemCache>> items_;
    // Key object to IQmcxItemCache.
    const CZorPtr<IZorObjectMapV> byKeyObject_;
    const std::shared_ptr<QmcxContextKeyNumbers> numbers_;
    CZorPtr<IZorString> key_;
    uint64_t number_ = 0;
};
