// CZorStnKeyCollector: the keys a paste has created, held until the paste is
// committed; whatever is still held when the collector dies is detached and
// emptied, so an abandoned paste leaves no keys in the store.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorStnKeyCollector final : public CZorBaseImpl<CZorObject, IZorStxKeyCollector> {
public:
    static constexpr uint64_t kClassId = 0x6a136309c7461a72;

    explicit CZorStnKeyCollector(IZorStnStorage* storage);

    uint64_t GetClassId() override { return kClassId; }

    // Keys are held once each, told apart by id.
    void Add(IZorStnKey* key) override;
    void Remove(IZorStnKey* key) override;
    void Clear() override;

private:
    ~CZorStnKeyCollector() override;

    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorObjectMapV> keys_;
};

// A new, empty collector over the storage.
void ZorStnCreateKeyCollector(IZorStnStorage* storage, CZorPtr<IZorStxKeyCollector>& out);
