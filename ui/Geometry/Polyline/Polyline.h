// IZorUiPolyline and CZorUiPolyline: n points in drawing coordinates, kept as
// one block of 2n integers x0, y0, x1, y1, ...; XZorUiPolyline makes one from
// a growable block the caller filled.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <cstdint>
#include <initializer_list>

struct IZorUiPolyline : IZorBase {
    ZOR_INTERFACE(IZorUiPolyline, IZorBase, 0x52247a81383846f1)

    // Half the block's count; an odd count is traced and its last value left out.
    virtual uint64_t GetCount() = 0;
    // Either out pointer may be null. An index past the end is traced and
    // gives (0, 0).
    virtual void GetPoint(uint64_t index, int64_t* x, int64_t* y) = 0;
};

class CZorUiPolyline final : public CZorBaseImpl<CZorObject, IZorUiPolyline> {
public:
    static constexpr uint64_t kClassId = 0x5f73e0035f8aa7cb;

    // A null block holds no points.
    explicit CZorUiPolyline(CZorPtr<IZorBlockInteger> values) noexcept : values_(std::move(values)) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetCount() override;
    void GetPoint(uint64_t index, int64_t* x, int64_t* y) override;

private:
    ~CZorUiPolyline() override = default;

    const CZorPtr<IZorBlockInteger> values_;
};

struct XZorUiPolyline {
    // Takes the block out of the holder (which is left empty) and keeps it
    // without copying, so the caller must not change it afterwards. An empty
    // holder is traced and gives null.
    static CZorPtr<IZorUiPolyline> Create(CZorPtr<IZorBlockIntegerV>& holder);
    // From the coordinates x0, y0, x1, y1, ... written out.
    static CZorPtr<IZorUiPolyline> Create(std::initializer_list<int64_t> coordinates);
};
