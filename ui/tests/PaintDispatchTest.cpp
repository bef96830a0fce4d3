/*
 * Shows a framework window whose paint callback outlines one rectangle, then checks from a screen
 * snapshot that the drawing's y axis runs upward from the client area's bottom edge. It also
 * checks that a bare WM_PAINT reaches the callback. The window callback hands out a single
 * COutlinePainter, whose counter shows how many paints ran.
 */
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Outlines the rectangle from x 0 to 50 and y 10 to 30, counted upward.
class COutlinePainter final : public CZorBaseImpl<CZorObject, IZorUiPaintCallback> {
public:
    // Number of Paint calls; the test compares it before and after a direct WM_PAINT.
    int paints = 0;
    void Paint(IZorUiDc* dc) override
    {
        ++paints;
        dc->Rectangle(CZorUiRectangle::New(0, 10, 50, 30).Get());
    }
};

class CPaintedWindowCallback final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {
public:
    CZorPtr<COutlinePainter> painter = ZorNew<COutlinePainter>();
    void GetPaintCallback(CZorPtr<IZorUiPaintCallback>& out) override { out = painter; }
};

using PaintDispatchTest = UiSessionTest;

TEST_F(PaintDispatchTest, PaintCallbackDrawsWithYCountedFromTheClientBottom)
{
    auto callback = ZorNew<CPaintedWindowCallback>();
    ZorUiWindowRecord record;
    record.callback = callback;
    record.x = 40;
    record.y = 40;
    record.width = 200;
    record.height = 150;
    record.resizable = true;
    CZorPtr<IZorUiWindow> window;
    ZorUiCreateWindow(record, window);
    const pui::HWND hwnd = Handle(window);
    uitest::RunUntilIdle();
    const int paintsAfterShow = callback->painter->paints;
    EXPECT_GE(paintsAfterShow, 1);

    pui::RECT client;
    pui::GetClientRect(hwnd, &client);
    const uitest::Snapshot shot(hwnd);
    // One pixel column at x 0, from client.bottom - 29 up to but not including client.bottom - 11.
    // That is 18 rows, and each of them must be dark.
    const pui::RECT leftEdge{0, client.bottom - 29, 1, client.bottom - 11};
    EXPECT_EQ(shot.CountDark(leftEdge), 18) << "the outline's left edge, rows 11 to 29 from the bottom";
    // Everything 60 pixels wide from the top down to 31 pixels above the bottom must hold no dark
    // pixel.
    EXPECT_EQ(shot.CountDark(pui::RECT{0, 0, 60, client.bottom - 31}), 0) << "nothing above the rectangle";

    // Without an update region the window's own context serves.
    pui::SendMessageW(hwnd, pui::WM_PAINT, 0, 0);
    // A direct WM_PAINT with zero parameters must run the paint callback exactly once more than
    // the showing did.
    EXPECT_EQ(callback->painter->paints, paintsAfterShow + 1);
    window->Destroy();
}

} // namespace
