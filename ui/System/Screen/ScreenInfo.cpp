#include "ui/System/Screen/ScreenInfo.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// Icon spacing in pixels at 96 dots per inch.
constexpr int kUnscaledIconSpacing = 75;

double ScaleOf(int horizontal, int vertical)
{
    // The usual settings give round scales, free of the spacing's rounding.
    if (horizontal == vertical) {
        if (vertical == 75)
            return 1.0;
        if (vertical == 94)
            return 1.25;
        if (vertical == 113)
            return 1.5;
    }
    return static_cast<double>(vertical) / kUnscaledIconSpacing;
}

} // namespace

void ZorUiGetScreenInfo(ZorUiScreenInfo& out)
{
    out.width = pui::GetSystemMetrics(pui::SM_CXSCREEN);
    out.height = pui::GetSystemMetrics(pui::SM_CYSCREEN);
    pui::RECT workArea;
    if (pui::SystemParametersInfoW(pui::SPI_GETWORKAREA, 0, &workArea, 0)) {
        out.width = workArea.right;
        out.height = workArea.bottom;
    } else {
        ZOR_TRACE();
    }
    pui::ICONMETRICSW metrics;
    // Unreadable metrics count as the unscaled display rather than scale 0,
    // which would make every derived font and icon vanish.
    metrics.iHorzSpacing = kUnscaledIconSpacing;
    metrics.iVertSpacing = kUnscaledIconSpacing;
    if (!pui::SystemParametersInfoW(pui::SPI_GETICONMETRICS, sizeof(metrics), &metrics, 0)) {
        ZOR_TRACE();
        metrics.iHorzSpacing = kUnscaledIconSpacing;
        metrics.iVertSpacing = kUnscaledIconSpacing;
    }
    out.scale = ScaleOf(metrics.iHorzSpacing, metrics.iVertSpacing);
    out.iconSize = static_cast<int64_t>(std::trunc(out.scale * 16.00001 + 0.5));
}
