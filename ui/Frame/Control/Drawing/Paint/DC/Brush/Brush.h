// IZorUiBrush, CZorUiBrush and XZorUiBrush: a solid brush that owns the
// window layer's brush for as long as any reference (the drawing surface's
// included) holds it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "platform/ui/Gdi.h"

#include <cstdint>

// Opaque to everyone but the drawing surface.
struct IZorUiBrush : IZorBase {
    ZOR_INTERFACE(IZorUiBrush, IZorBase, 0x47608c81d79d278e)
};

struct ZorUiBrushRecord {
    CZorPtr<IZorUiColor> color; // null: black
};

class CZorUiBrush final : public CZorBaseImpl<CZorObject, IZorUiBrush> {
public:
    static constexpr uint64_t kClassId = 0x40652d492ca4afd2;

    // Takes ownership of the handle.
    explicit CZorUiBrush(zor::platform::ui::HBRUSH handle) noexcept : handle_(handle) {}

    uint64_t GetClassId() override { return kClassId; }
    zor::platform::ui::HBRUSH Handle() const { return handle_; }

private:
    ~CZorUiBrush() override;

    const zor::platform::ui::HBRUSH handle_;
};

struct XZorUiBrush {
    // A record without colour gets a black one first. Null, traced, when the
    // window layer makes no brush.
    static CZorPtr<IZorUiBrush> Create(ZorUiBrushRecord& record);
};
