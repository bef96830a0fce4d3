// CZorArrayV: the growable array, over a primitive array of element references
// that grows and shrinks in steps, so appends are amortised.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/PrimitiveArray.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

class CZorArrayV final : public CZorBaseImpl<CZorObject, IZorArrayV, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x442da42b5c8fb622;

    // count null elements; 0 gives the empty array without a buffer.
    explicit CZorArrayV(uint64_t count = 0);

    uint64_t GetClassId() override { return kClassId; }
    int64_t Compare(IZorClassId* other) override;
    uint64_t Hash() override;

    uint64_t GetCount() override { return elements_.Count(); }
    void Get(CZorPtr<IZorBase>& out, uint64_t index) override;
    // At the count it appends; beyond it, traced, it appends as well.
    void Set(uint64_t index, IZorBase* element) override;
    void Move(uint64_t from, uint64_t to) override;
    void Swap(uint64_t i, uint64_t j) override;
    // Beyond the count: traced, the element goes to the end.
    void Insert(uint64_t index, IZorBase* element) override;
    void RemoveAt(uint64_t index) override;
    void Clear() override;
    void Append(IZorBase* element) override;
    void AppendAll(IZorArray* source) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Hands the array out as IZorArrayV.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CZorArrayV() override;

    CZorPrimitiveArray<IZorBase*> elements_;
};
