// IZorUiSourceFunction and CZorUiSourceFunction: one curve of an XY graph,
// the points to draw with the colour and the pen to draw them. A plain
// immutable record without window code, so that the runtime can hand its
// model graphs to the window framework without linking it.
#pragma once

#include "core/common/Object/Ptr.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "numerics/Geometry/GraphicalFunction/GraphicalFunction.h"

#include <cstdint>

struct IZorUiSourceFunction : IZorBase {
    ZOR_INTERFACE(IZorUiSourceFunction, IZorBase, 0x91541e76e332371c)

    virtual void GetFunction(CZorPtr<IZorLabGraphicalFunction>& out) = 0;
    virtual void GetColor(CZorPtr<IZorUiColor>& out) = 0;
    // In pixels.
    virtual int64_t GetPenWidth() = 0;
};

class CZorUiSourceFunction final : public CZorBaseImpl<CZorObject, IZorUiSourceFunction> {
public:
    static constexpr uint64_t kClassId = 0x507b630b87b03b58;
    // Every curve is drawn one pixel wide.
    static constexpr int64_t kPenWidth = 1;

    // Keeps both as given; either may be null.
    CZorUiSourceFunction(IZorLabGraphicalFunction* function, IZorUiColor* color) noexcept
        : function_(function), color_(color)
    {
    }

    uint64_t GetClassId() override { return kClassId; }
    void GetFunction(CZorPtr<IZorLabGraphicalFunction>& out) override { out = function_; }
    void GetColor(CZorPtr<IZorUiColor>& out) override { out = color_; }
    int64_t GetPenWidth() override { return kPenWidth; }

private:
    ~CZorUiSourceFunction() override = default;

    const CZorPtr<IZorLabGraphicalFunction> function_;
    const CZorPtr<IZorUiColor> color_;
};
