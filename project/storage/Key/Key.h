// CZorStnKey: holds one object of a keyed storage under a fixed id. Stored
// objects refer to each other by key; a key's stored body is its bare id.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"

#include <cstdint>

class CZorStnKey final : public CZorBaseImpl<CZorObject, IZorStnKey, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x48df62b7e63e923f;

    // No object, not detached.
    explicit CZorStnKey(uint64_t id) noexcept : id_(id) {}

    uint64_t GetClassId() override { return kClassId; }
    // Other keys by id, unsigned; other classes (traced) by class id.
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override { return id_; }

    [[nodiscard]] CZorPtr<IZorRc> GetObject(CZorPtr<IZorBase>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> SetObject(IZorBase* object) override;
    [[nodiscard]] CZorPtr<IZorRc> Reattach() override;
    bool IsDetached() override;
    void ToText(CZorPtr<IZorString>& out) override;
    uint64_t GetId() override { return id_; }
    void SetDetachedFrom(IZorStxStorage* storage) override;

    // The id, or ZorStnDetachedKeyId for a detached key: a reference to a key
    // that is not part of the written store reads back as no key.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;

private:
    // A detached key that dies frees its id in the store it came from.
    ~CZorStnKey() override;

    const uint64_t id_;
    CZorPtr<IZorBase> object_;
    CZorPtr<IZorStxStorage> detachedFrom_;
};
