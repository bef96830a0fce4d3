// IZorUiPen, CZorUiPen and XZorUiPen: a pen is only a description (width,
// colour, style); the drawing surface creates the window layer's pen from it
// each time it is set.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"

#include <cstdint>

// Opaque to everyone but the drawing surface.
struct IZorUiPen : IZorBase {
    ZOR_INTERFACE(IZorUiPen, IZorBase, 0xa1320cb0338e7bb4)
};

inline constexpr int32_t kZorUiPenSolid = 1;
inline constexpr int32_t kZorUiPenDash = 2;

struct ZorUiPenRecord {
    int64_t width = 1; // pixels
    CZorPtr<IZorUiColor> color; // null: black
    int32_t reserved = 1; // every caller sets 1; nothing reads it
    int32_t style = kZorUiPenSolid; // kZorUiPenSolid, kZorUiPenDash, anything else: no line
};

class CZorUiPen final : public CZorBaseImpl<CZorObject, IZorUiPen> {
public:
    static constexpr uint64_t kClassId = 0x87926ee5da1a5566;

    explicit CZorUiPen(const ZorUiPenRecord& record) : record_(record) {}

    uint64_t GetClassId() override { return kClassId; }
    int64_t Width() const { return record_.width; }
    IZorUiColor* Color() const { return record_.color.Get(); }
    int32_t Style() const { return record_.style; }

private:
    ~CZorUiPen() override = default;

    const ZorUiPenRecord record_;
};

struct XZorUiPen {
    // A record without colour gets a black one first, so the caller sees
    // which colour the pen has.
    static CZorPtr<IZorUiPen> Create(ZorUiPenRecord& record);
};
