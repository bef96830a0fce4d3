/*
 * Tests a paint control inside a 300 by 200 host window, with a painter that outlines the
 * control's 100 by 100 area and records how each selection ends. StartSelection takes capture and
 * suspends accelerators, a press confines the cursor and moves draw an inverted frame. A release
 * reports the rectangle, while a key, an early release or destruction ends the selection
 * otherwise. The tests also check WM_PAINT and WM_ERASEBKGND handling and that creation without a
 * parent window fails.
 */
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Drawing/Paint/PaintControl.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Outlines the whole client area of the 100 x 100 control
// and records how selections end.
class CSelectionPainter final : public CZorBaseImpl<CZorObject, IZorUiPaintCallback> {
public:
    int paints = 0;
    // One entry per ended selection: left, top, right and bottom, or empty when it was cancelled.
    std::vector<std::optional<std::array<int64_t, 4>>> selections;

    void Paint(IZorUiDc* dc) override
    {
        ++paints;
        // Its outline gives the dark top row that the paint test counts.
        dc->Rectangle(CZorUiRectangle::New(0, 0, 100, 100).Get());
    }
    void OnSelection(IZorUiRectangle* rectangle) override
    {
        if (!rectangle) {
            selections.emplace_back();
            return;
        }
        selections.push_back(std::array<int64_t, 4>{rectangle->GetLeft(), rectangle->GetTop(), rectangle->GetRight(),
                                                    rectangle->GetBottom()});
    }
};

class PaintControlTest : public UiSessionTest {
protected:
    PaintControlTest()
    {
        host_ = NewWindow(hostCallback_.Get(), 300, 200);
        ZorUiPaintControlParameters parameters;
        parameters.parent = host_;
        parameters.paintCallback.Assign(static_cast<IZorUiPaintCallback*>(painter_.Get()));
        parameters.windowCallback = controlCallback_;
        parameters.controlId = 7;
        parameters.rectangle = CZorUiRectangle::New(0, 0, 100, 100);
        control_ = XZorUiPaintControl::Create(parameters);
        // hwnd_ stays null if the control has no window frame, which each test asserts against
        // first.
        if (auto frame = CZorPtr<IZorUiWinFrame>::Query(control_))
            hwnd_ = frame->GetHwnd();
        uitest::RunUntilIdle();
    }
    ~PaintControlTest() override
    {
        // The control is released before its parent window is destroyed.
        control_.Reset();
        if (host_)
            host_->Destroy();
        uitest::RunUntilIdle();
    }

    bool AcceleratorsOn() { return !session_->AcceleratorsSuspended(); }
    // Reads the current confinement, removes any, and compares it with the unconfined screen
    // rectangle; as a side effect each call leaves the cursor free.
    static bool CursorFree()
    {
        pui::RECT confinement{}, screen{};
        pui::GetClipCursor(&confinement);
        pui::ClipCursor(nullptr);
        pui::GetClipCursor(&screen);
        return confinement.left == screen.left && confinement.top == screen.top &&
               confinement.right == screen.right && confinement.bottom == screen.bottom;
    }

    CZorPtr<CRecordingCallback> hostCallback_ = ZorNew<CRecordingCallback>();
    CZorPtr<CRecordingCallback> controlCallback_ = ZorNew<CRecordingCallback>();
    CZorPtr<CSelectionPainter> painter_ = ZorNew<CSelectionPainter>();
    CZorPtr<IZorUiWindow> host_;
    CZorPtr<IZorUiPaintControl> control_;
    pui::HWND hwnd_ = nullptr;
};

TEST_F(PaintControlTest, DragGivesTheRectangleInDrawingCoordinates)
{
    ASSERT_NE(hwnd_, nullptr);
    struct Case {
        std::vector<pui::POINT> path;
        std::optional<std::array<int64_t, 4>> expected;
    };
    // y counts from the bottom of the 100 high control, so window rows 10 and 30 give bottom 100 -
    // 10 = 90 and top 100 - 30 = 70.
    const std::array<int64_t, 4> rectangle{10, 70, 50, 90};
    // The same corners in any drag direction give one normalised rectangle.
    const Case cases[] = {
        {{{10, 10}, {30, 20}, {50, 30}}, rectangle},
        {{{50, 30}, {30, 20}, {10, 10}}, rectangle},
        {{{50, 10}, {10, 30}}, rectangle},
    };
    for (const Case& c : cases) {
        painter_->selections.clear();
        control_->StartSelection();
        // Capture and the accelerator suspension begin at StartSelection, before any press.
        EXPECT_EQ(pui::GetCapture(), hwnd_);
        EXPECT_FALSE(AcceleratorsOn());
        uitest::Drag(hwnd_, c.path);
        uitest::RunUntilIdle();
        ASSERT_EQ(painter_->selections.size(), 1u);
        EXPECT_EQ(painter_->selections[0], c.expected);
        EXPECT_EQ(pui::GetCapture(), nullptr);
        EXPECT_TRUE(AcceleratorsOn());
        EXPECT_TRUE(CursorFree());
    }
    // The window callback sees the mouse too.
    EXPECT_FALSE(controlCallback_->downPoints.empty());

    // A release before any press cancels.
    painter_->selections.clear();
    control_->StartSelection();
    // No WM_LBUTTONDOWN came first, so the selection ends empty.
    pui::SendMessageW(hwnd_, pui::WM_LBUTTONUP, 0, pui::MAKELPARAM(20, 20));
    ASSERT_EQ(painter_->selections.size(), 1u);
    EXPECT_FALSE(painter_->selections[0].has_value());
    EXPECT_EQ(pui::GetCapture(), nullptr);
}

TEST_F(PaintControlTest, KeyCancelsAndRemovesTheFrame)
{
    ASSERT_NE(hwnd_, nullptr);
    const uitest::Snapshot before(hwnd_);
    const pui::HCURSOR arrow = pui::LoadCursorW(nullptr, pui::IDC_ARROW);
    pui::SetCursor(arrow);
    control_->StartSelection();
    EXPECT_EQ(pui::GetCursor(), pui::LoadCursorW(nullptr, pui::IDC_CROSS));
    // The press confines the cursor; the CursorFree call below also lifts that confinement.
    pui::SendMessageW(hwnd_, pui::WM_LBUTTONDOWN, 0, pui::MAKELPARAM(10, 10));
    EXPECT_FALSE(CursorFree());
    pui::SendMessageW(hwnd_, pui::WM_MOUSEMOVE, 0, pui::MAKELPARAM(50, 30));
    {
        const uitest::Snapshot during(hwnd_);
        int changed = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                changed += during.Pixel(x, y) != before.Pixel(x, y);
        // The four sides of the 41 x 21 frame, corners once.
        EXPECT_EQ(changed, 2 * 41 + 2 * 19);
        // (30, 10) lies on the frame's top side, (30, 20) inside it.
        EXPECT_NE(during.Pixel(30, 10), before.Pixel(30, 10));
        EXPECT_EQ(during.Pixel(30, 20), before.Pixel(30, 20));
    }
    // Any key cancels the selection.
    uitest::PressKey(hwnd_, 'A');
    uitest::RunUntilIdle();
    ASSERT_EQ(painter_->selections.size(), 1u);
    EXPECT_EQ(pui::GetCursor(), arrow);
    EXPECT_FALSE(painter_->selections[0].has_value());
    EXPECT_EQ(pui::GetCapture(), nullptr);
    EXPECT_TRUE(CursorFree());
    EXPECT_TRUE(AcceleratorsOn());
    const uitest::Snapshot after(hwnd_);
    // Every pixel must match, so the frame was erased and not only the selection ended.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST_F(PaintControlTest, DestroyedMidSelectionGivesInputBack)
{
    ASSERT_NE(hwnd_, nullptr);
    control_->StartSelection();
    pui::SendMessageW(hwnd_, pui::WM_LBUTTONDOWN, 0, pui::MAKELPARAM(10, 10));
    // Destroying the window mid-selection gives back capture, accelerators and cursor without
    // reporting a selection.
    control_->Destroy();
    uitest::RunUntilIdle();
    EXPECT_TRUE(AcceleratorsOn());
    EXPECT_EQ(pui::GetCapture(), nullptr);
    EXPECT_TRUE(CursorFree());
    EXPECT_TRUE(painter_->selections.empty());
}

TEST_F(PaintControlTest, PaintsOffScreenWithoutErasingOrLeaking)
{
    ASSERT_NE(hwnd_, nullptr);
    EXPECT_GE(painter_->paints, 1);
    const auto counts = pui::CountGdiObjects();
    const int paints = painter_->paints;
    // No update region: the window's own DC serves, and the whole area is drawn.
    pui::SendMessageW(hwnd_, pui::WM_PAINT, 0, 0);
    EXPECT_EQ(painter_->paints, paints + 1);
    // The paint path must free every GDI object it creates.
    EXPECT_EQ(pui::CountGdiObjects(), counts);
    const uitest::Snapshot painted(hwnd_);
    EXPECT_EQ(painted.CountDark(pui::RECT{0, 0, 100, 1}), 100);

    // Returns 0 without erasing; the dark count inside the outline is unchanged.
    EXPECT_EQ(pui::SendMessageW(hwnd_, pui::WM_ERASEBKGND, 0, 0), 0);
    const uitest::Snapshot erased(hwnd_);
    EXPECT_EQ(erased.CountDark(pui::RECT{1, 1, 99, 99}), painted.CountDark(pui::RECT{1, 1, 99, 99}));
}

TEST_F(PaintControlTest, ParentWithoutWindowMakesNoControl)
{
    ZorUiPaintControlParameters parameters;
    parameters.paintCallback.Assign(static_cast<IZorUiPaintCallback*>(painter_.Get()));
    parameters.rectangle = CZorUiRectangle::New(0, 0, 10, 10);
    const ZorTraceCapture traces;
    // A missing parent yields no control and one trace.
    EXPECT_EQ(XZorUiPaintControl::Create(parameters).Get(), nullptr);
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
