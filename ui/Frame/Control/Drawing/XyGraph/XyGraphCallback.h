// The application side of an XY graph: it hears where the mouse is and
// chooses the tick marks of both axes. The defaults use the real-axis ticks;
// an application with a time axis answers GetXTicks with date-axis ticks.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorUiXyGraphCallback : IZorBase {
    ZOR_INTERFACE(IZorUiXyGraphCallback, IZorBase, 0xca527e6b7c0db505)

    // Never called by the graph.
    virtual void Reserved() {}
    // The mouse moved over the graph; axis units.
    virtual void OnMouseMove(double /*x*/, double /*y*/) {}
    // Arrays of tick marks (IZorUiXyGraphAxisShtrih) in ascending position,
    // at most about count intervals.
    virtual CZorPtr<IZorArray> GetXTicks(double min, double max, uint64_t count);
    // An empty range is first widened by half the value either way, or to
    // -1..1 around 0; it is not reordered, so a negative value gives no ticks.
    virtual CZorPtr<IZorArray> GetYTicks(double min, double max, uint64_t count);
    // A value for the application's own display, with digits significant
    // digits (8 for 0). The graph labels its ticks with their own labels.
    virtual CZorPtr<IZorString> FormatXLabel(double value, int32_t reserved, uint64_t digits);
    virtual CZorPtr<IZorString> FormatYLabel(double value, int32_t reserved, uint64_t digits);
};
