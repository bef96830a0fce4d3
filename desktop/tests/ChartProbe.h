// Probes of the performance chart as it drew itself: where its columns lie
// and how dark their middle line came out, for tests that read its pixels.
#pragma once

#include "desktop/Controls/ModelPerformance/ModelPerformanceDraw.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/ui/UiTesting.h"

#include <algorithm>
#include <vector>

namespace qmde_test {

struct ChartLayout {
    std::vector<QmdlChartColumn> columns;
    // The row of the dotted zero mark.
    int zeroRow = 0;
};

// Lays the chart out again on its window's own DC, as its painting did.
inline ChartLayout LayOutChart(zor::platform::ui::HWND window, IQmdlTotalPerformanceInfo* data)
{
    namespace pui = zor::platform::ui;
    pui::RECT client{};
    pui::GetClientRect(window, &client);
    const pui::HDC dc = pui::GetDC(window);
    ChartLayout layout;
    {
        const auto font = QmdlChartFont();
        XQmdlModelPerformanceDraw painter(data, window, dc, client, font.Get());
        painter.Draw();
        layout.columns = painter.Columns();
        layout.zeroRow = painter.PixelOf(0.0, painter.Low(), painter.High());
    }
    pui::ReleaseDC(window, dc);
    return layout;
}

// The darkest grey (the red channel, 0 black) down the middle of a column,
// the dotted zero mark left out; 256 when the column has no rows.
inline int DarkestInColumn(const zor::platform::ui::testing::Snapshot& shot, const QmdlChartColumn& column,
                           int zeroRow)
{
    int darkest = 256;
    const int x = column.x + column.width / 2;
    for (int y = column.top; y < column.bottom; ++y)
        if (y != zeroRow)
            darkest = std::min<int>(darkest, static_cast<int>(shot.Pixel(x, y) & 0xFF));
    return darkest;
}

} // namespace qmde_test
