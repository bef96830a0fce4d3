/*
 * Paints into a plain 100×100 window through the framework's drawing surface and reads the pixels
 * back. The checks cover the surface counting drawing rows up from the bottom, text alignment
 * codes, tracing of null or wrong arguments, and the release of pens, brushes, fonts and device
 * contexts with the DC's earlier selections put back. The window procedure wraps the BeginPaint DC
 * in a surface and passes it to a painter kept in a static. Paint sets that painter, forces a
 * synchronous repaint, then clears it. SetUp records GDI object counts once the first paint has
 * settled, and TearDown compares against them after destroying the window.
 */
#include "core/common/Values/Blocks/BlockInteger.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Drawing/Paint/DC/FrameDc.h"
#include "ui/Font/Font.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace {

namespace gdi = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

// Compared against snapshot pixels as raw RGB values.
constexpr gdi::COLORREF kRed = gdi::RGB(255, 0, 0);
constexpr gdi::COLORREF kWhite = gdi::RGB(255, 255, 255);

// What the painted window's WM_PAINT draws, and the client height its
// surface uses: taken once when the window is made, as the framework does.
std::function<void(IZorUiDc*)>& Painter()
{
    static std::function<void(IZorUiDc*)> painter;
    return painter;
}

int64_t& PaintedClientHeight()
{
    // Set by SetUp before any paint; the surface needs it to turn drawing rows into screen rows.
    static int64_t height = 0;
    return height;
}

gdi::LRESULT PaintingProcedure(gdi::HWND window, gdi::UINT message, gdi::WPARAM wParam, gdi::LPARAM lParam)
{
    // Every message other than WM_PAINT gets the default handling.
    if (message != gdi::WM_PAINT)
        return gdi::DefWindowProcW(window, message, wParam, lParam);
    gdi::PAINTSTRUCT paint;
    const gdi::HDC dc = gdi::BeginPaint(window, &paint);
    {
        // The surface dies before the paint DC is ended.
        const CZorPtr<IZorUiDc> surface = CZorUiDc::OverOwnedDc(dc, PaintedClientHeight());
        // Empty for the window's first paint and between tests, when the window just shows its
        // background.
        if (Painter())
            Painter()(surface.Get());
    }
    gdi::EndPaint(window, &paint);
    return 0;
}

const char16_t* PaintingClass()
{
    // The static initialiser registers the class once; every window made from it uses
    // PaintingProcedure.
    static const char16_t* const name = [] {
        gdi::WNDCLASSW windowClass;
        windowClass.lpfnWndProc = PaintingProcedure;
        // The system window colour brush, which the tests expect to read back as white.
        windowClass.hbrBackground = reinterpret_cast<gdi::HBRUSH>(static_cast<std::uintptr_t>(gdi::COLOR_WINDOW + 1));
        windowClass.lpszClassName = u"ZorUiSurfaceTest";
        gdi::RegisterClassW(&windowClass);
        return u"ZorUiSurfaceTest";
    }();
    return name;
}

CZorPtr<IZorUiColor> Red()
{
    // Components run from 0 to 1, so this is full red, matching kRed.
    return CZorUiColor::New(1.0, 0.0, 0.0);
}

CZorPtr<IZorUiPen> MakePen(CZorPtr<IZorUiColor> color, int32_t style = kZorUiPenSolid)
{
    ZorUiPenRecord record;
    record.color = std::move(color);
    record.style = style;
    return XZorUiPen::Create(record);
}

CZorPtr<IZorUiBrush> MakeBrush(CZorPtr<IZorUiColor> color)
{
    ZorUiBrushRecord record{std::move(color)};
    return XZorUiBrush::Create(record);
}

// The framework's font of the given character height in the default face.
CZorPtr<IZorUiFont> PixelFont(int32_t pixelHeight)
{
    ZorUiFontDescription description;
    description.height = pixelHeight;
    CZorPtr<IZorUiFont> font;
    XZorUiFont::Create(description, font);
    return font;
}

// The smallest rectangle around the pixels darker than mid grey; right and
// bottom inclusive, and left > right when there are none.
gdi::RECT DarkBounds(const uitest::Snapshot& shot)
{
    // Starts inverted, so the first dark pixel sets all four sides and an empty snapshot keeps
    // left greater than right.
    gdi::RECT bounds{shot.Width(), shot.Height(), -1, -1};
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (shot.CountDark(gdi::RECT{x, y, x + 1, y + 1}) > 0) {
                bounds.left = std::min<int32_t>(bounds.left, x);
                bounds.top = std::min<int32_t>(bounds.top, y);
                bounds.right = std::max<int32_t>(bounds.right, x);
                bounds.bottom = std::max<int32_t>(bounds.bottom, y);
            }
    return bounds;
}

class DrawingSurfaceTest : public ZorLeakCheckTest {
protected:
    void SetUp() override
    {
        // No caption or frame: the client area is the window.
        window_ = gdi::CreateWindowExW(0, PaintingClass(), u"surface", gdi::WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
        ASSERT_TRUE(window_);
        gdi::RECT client;
        ASSERT_TRUE(gdi::GetClientRect(window_, &client));
        // A height of 100 confirms that the client area is the whole window, since every row
        // mapping below assumes it.
        ASSERT_EQ(client.bottom, 100);
        PaintedClientHeight() = client.bottom;
        // Lets the first paint finish, so the GDI baseline does not include objects that painting
        // still holds.
        uitest::RunUntilIdle();
        gdiAtStart_ = gdi::CountGdiObjects();
    }

    void TearDown() override
    {
        // Cleared first, so painting during destruction cannot call a lambda from a finished test.
        Painter() = nullptr;
        gdi::DestroyWindow(window_);
        uitest::RunUntilIdle();
        EXPECT_EQ(gdi::CountGdiObjects(), gdiAtStart_) << "GDI objects left behind";
    }

    // Repaints the whole window through the painter and takes a snapshot.
    uitest::Snapshot Paint(std::function<void(IZorUiDc*)> painter)
    {
        Painter() = std::move(painter);
        // Erasing the background first means every shot starts from white; UpdateWindow then sends
        // WM_PAINT at once, so the painter runs before it is cleared below.
        gdi::InvalidateRect(window_, nullptr, gdi::TRUE);
        gdi::UpdateWindow(window_);
        Painter() = nullptr;
        return uitest::Snapshot(window_);
    }

    gdi::HWND window_ = nullptr;
    gdi::GdiObjectCounts gdiAtStart_;
};

TEST_F(DrawingSurfaceTest, RectangleIsDrawnInFlippedRows)
{
    const auto shot = Paint([](IZorUiDc* dc) {
        dc->SetPen(MakePen(Red()).Get());
        dc->SetBrush(MakeBrush(Red()).Get());
        dc->Rectangle(CZorUiRectangle::New(0, 10, 50, 30).Get());
    });
    // Drawing rows 10..30 become screen rows 70..89: GDI leaves out the
    // last row and the right column.
    struct Probe {
        int x;
        int y;
        bool red;
    };
    for (const Probe probe : {Probe{25, 80, true}, Probe{25, 70, true}, Probe{25, 89, true}, Probe{0, 80, true},
                              Probe{49, 80, true}, Probe{25, 90, false}, Probe{25, 69, false},
                              Probe{50, 80, false}})
        EXPECT_EQ(shot.Pixel(probe.x, probe.y) == kRed, probe.red) << probe.x << "," << probe.y;
}

TEST_F(DrawingSurfaceTest, TopAlignedCentredTextHangsBelowThePointCentredOnIt)
{
    // Codes 2 and 1 centre horizontally and hang the text from the point, whose drawing row 20 is
    // screen row 80.
    const auto shot = Paint([](IZorUiDc* dc) { dc->DrawText(CZorUiPoint::New(50, 20).Get(), 2, 1, u"HH"); });
    EXPECT_EQ(shot.CountDark(gdi::RECT{0, 0, 100, 80}), 0) << "nothing above screen row 80";
    const gdi::RECT ink = DarkBounds(shot);
    ASSERT_LE(ink.left, ink.right) << "the text was drawn";
    // left + right close to 100 puts the centre of the ink within a pixel of x = 50.
    EXPECT_LE(std::abs(ink.left + ink.right - 100), 2) << ink.left << ".." << ink.right;
}

TEST_F(DrawingSurfaceTest, TextAlignsToThePointByItsCodes)
{
    // Each row: alignment codes, then where the ink must lie against the
    // point (50, 50), which is screen row 50.
    struct Row {
        int32_t horizontal;
        int32_t vertical;
        std::function<bool(const gdi::RECT&)> placed;
        const char* what;
    };
    // Codes 1, 2 and 3 give left or top, centre, and right or bottom. Unknown codes such as 7 and
    // 9 are expected to fall back to left and standing.
    const Row rows[] = {
        {1, 1, [](const gdi::RECT& r) { return r.left >= 50 && r.left <= 53 && r.top >= 50; }, "left, hanging"},
        {3, 3, [](const gdi::RECT& r) { return r.right < 50 && r.right >= 46 && r.bottom < 50; }, "right, standing"},
        {7, 9, [](const gdi::RECT& r) { return r.left >= 50 && r.bottom < 50; }, "other codes: left, standing"},
        {2, 2, [](const gdi::RECT& r) { return r.top < 50 && r.bottom > 45 && std::abs(r.left + r.right - 100) <= 2; },
         "centred both ways"},
    };
    for (const Row& row : rows) {
        const auto shot = Paint([&row](IZorUiDc* dc) {
            dc->DrawText(CZorUiPoint::New(50, 50).Get(), row.horizontal, row.vertical, u"HH");
        });
        const gdi::RECT ink = DarkBounds(shot);
        ASSERT_LE(ink.left, ink.right) << row.what;
        EXPECT_TRUE(row.placed(ink)) << row.what << ": " << ink.left << "," << ink.top << " .. " << ink.right << ","
                                     << ink.bottom;
    }
}

TEST_F(DrawingSurfaceTest, PolylinesNeedTwoPointsAndPolygonsFillWithTheBrush)
{
    ZorTraceCapture traces;
    // A polyline with a single point is traced once and draws nothing.
    const auto single = Paint([](IZorUiDc* dc) { dc->Polyline(XZorUiPolyline::Create({10, 10}).Get()); });
    EXPECT_EQ(single.CountDark(gdi::RECT{0, 0, 100, 100}), 0);
    EXPECT_EQ(traces.Count(), 1u);

    const auto line = Paint([](IZorUiDc* dc) { dc->Polyline(XZorUiPolyline::Create({10, 10, 40, 10}).Get()); });
    // From x = 10 to 40 with the end pixel left out gives 30 pixels, all of them in screen row
    // 100-10 = 90.
    EXPECT_EQ(line.CountDark(gdi::RECT{10, 90, 40, 91}), 30) << "drawing row 10 is screen row 90";
    EXPECT_EQ(line.CountDark(gdi::RECT{0, 0, 100, 100}), 30);

    const auto polygon = Paint([](IZorUiDc* dc) {
        dc->SetBrush(MakeBrush(Red()).Get());
        // The square spans drawing rows 10 to 40, so screen rows 60 to 90. (25, 75) is inside and
        // red, and (25, 55) is above it and still white.
        dc->Polygon(XZorUiPolyline::Create({10, 10, 40, 10, 40, 40, 10, 40}).Get());
    });
    EXPECT_EQ(polygon.Pixel(25, 75), kRed);
    EXPECT_EQ(polygon.Pixel(25, 55), kWhite);
    // Still one trace: the two-point line and the polygon are accepted quietly.
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(DrawingSurfaceTest, NullArgumentsAreTracedAndDrawNothing)
{
    const auto point = CZorUiPoint::New(10, 10);
    const std::function<void(IZorUiDc*)> calls[] = {
        [](IZorUiDc* dc) { dc->SetPen(nullptr); },
        [](IZorUiDc* dc) { dc->SetBrush(nullptr); },
        [](IZorUiDc* dc) { dc->SetFont(nullptr); },
        [](IZorUiDc* dc) { dc->Polyline(nullptr); },
        [](IZorUiDc* dc) { dc->Polygon(nullptr); },
        [](IZorUiDc* dc) { dc->Rectangle(nullptr); },
        [](IZorUiDc* dc) { dc->DrawText(nullptr, 1, 1, u"x"); },
        [&point](IZorUiDc* dc) { dc->DrawText(point.Get(), 1, 1, nullptr); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        // A fresh capture for each call, so each call must trace exactly once.
        ZorTraceCapture traces;
        const auto shot = Paint(calls[i]);
        EXPECT_EQ(traces.Count(), 1u) << "call " << i;
        EXPECT_EQ(shot.CountDark(gdi::RECT{0, 0, 100, 100}), 0) << "call " << i;
    }
}

TEST_F(DrawingSurfaceTest, OnlyTheLastCreatedPenLivesAndDiesAfterTheSavedPenIsBack)
{
    const gdi::HDC dc = gdi::GetDC(window_);
    // Selects a known stock pen first, so the later SelectObject can show which pen the surface
    // put back.
    const gdi::HGDIOBJ original = gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
    const int pensBefore = gdi::CountGdiObjects().pens;
    ZorTraceCapture traces;
    {
        const auto surface = CZorUiDc::OverOwnedDc(dc, 100);
        // Three pens are created in turn. Only one extra pen exists while the surface lives, so
        // each replaced pen is deleted; no style here, including 0, is traced.
        for (const int32_t style : {kZorUiPenSolid, kZorUiPenDash, 0})
            surface->SetPen(MakePen(Red(), style).Get());
        EXPECT_EQ(gdi::CountGdiObjects().pens, pensBefore + 1);
    }
    // The layer refuses to delete a selected pen, so the count only drops
    // when the saved pen went back first.
    EXPECT_EQ(gdi::CountGdiObjects().pens, pensBefore);
    // SelectObject returns the pen it replaces, so getting the stock black pen back proves the
    // surface restored it.
    EXPECT_EQ(gdi::SelectObject(dc, original), gdi::GetStockObject(gdi::BLACK_PEN));
    EXPECT_EQ(traces.Count(), 0u);
    gdi::ReleaseDC(window_, dc);
}

TEST_F(DrawingSurfaceTest, BrushesAndFontsAreHeldWhileSelectedAndTheSavedOnesComeBack)
{
    const gdi::HDC dc = gdi::GetDC(window_);
    const gdi::HGDIOBJ defaultBrush = gdi::GetStockObject(gdi::WHITE_BRUSH);
    const gdi::HGDIOBJ defaultFont = gdi::GetStockObject(gdi::SYSTEM_FIXED_FONT);
    ZorTraceCapture traces;
    {
        const auto surface = CZorUiDc::OverOwnedDc(dc, 100);
        // Live framework objects counted after the surface exists, so only the brushes and fonts
        // set below change it.
        const int64_t liveBefore = ZorLiveObjectCount();
        // Neither the caller nor anyone else keeps the brushes or the fonts.
        surface->SetBrush(MakeBrush(Red()).Get());
        // A brush with no colour is still created and selected, and it replaces the red one.
        surface->SetBrush(MakeBrush(nullptr).Get());
        surface->SetFont(PixelFont(30).Get());
        surface->SetFont(PixelFont(40).Get());
        EXPECT_EQ(gdi::CountGdiObjects().brushes, gdiAtStart_.brushes + 1) << "the replaced brush died";
        EXPECT_EQ(gdi::CountGdiObjects().fonts, gdiAtStart_.fonts + 1) << "the replaced font died";
        // The two selected objects outlive the temporaries passed in, so the surface holds a
        // reference to each.
        EXPECT_EQ(ZorLiveObjectCount(), liveBefore + 2) << "the selected brush and font are held";
        // A 40-pixel font should measure the letter at least 40 high.
        EXPECT_GE(surface->MeasureText(u"H")->GetY(), 40);
    }
    EXPECT_EQ(gdi::CountGdiObjects().brushes, gdiAtStart_.brushes);
    EXPECT_EQ(gdi::CountGdiObjects().fonts, gdiAtStart_.fonts);
    // The surface put back the DC's stock white brush and system fixed font when it ended.
    EXPECT_EQ(gdi::SelectObject(dc, defaultBrush), defaultBrush);
    EXPECT_EQ(gdi::SelectObject(dc, defaultFont), defaultFont);
    EXPECT_EQ(traces.Count(), 0u);
    gdi::ReleaseDC(window_, dc);
}

TEST_F(DrawingSurfaceTest, MeasuringDependsOnlyOnTheSelectedFont)
{
    const gdi::HDC dc = gdi::GetDC(window_);
    {
        const auto surface = CZorUiDc::OverOwnedDc(dc, 100);
        const auto one = surface->MeasureText(u"H");
        const auto two = surface->MeasureText(u"HH");
        EXPECT_GT(one->GetX(), 0);
        EXPECT_GT(two->GetX(), one->GetX());
        // Height depends only on the font, so one or two letters measure the same height.
        EXPECT_EQ(two->GetY(), one->GetY());

        surface->SetFont(PixelFont(36).Get());
        const auto big = surface->MeasureText(u"H");
        EXPECT_GT(big->GetY(), one->GetY());

        ZorTraceCapture traces;
        // An object that is not a font is traced and ignored.
        surface->SetFont(ZorNew<CNotAFont>().Get());
        EXPECT_EQ(traces.Count(), 1u);
        EXPECT_EQ(surface->MeasureText(u"H")->GetY(), big->GetY()) << "the previous font stays";
    }
    gdi::ReleaseDC(window_, dc);
}

TEST_F(DrawingSurfaceTest, TextOverAFillKeepsItsBackgroundOnlyOnceAFontIsSet)
{
    // The text cell's background: the DC's white unless a font was set, which
    // turns the background mode to transparent.
    for (const bool withFont : {false, true}) {
        const auto shot = Paint([withFont](IZorUiDc* dc) {
            dc->SetBrush(MakeBrush(Red()).Get());
            dc->SetPen(MakePen(Red()).Get());
            dc->Rectangle(CZorUiRectangle::New(0, 0, 100, 100).Get());
            if (withFont)
                dc->SetFont(PixelFont(20).Get());
            dc->DrawText(CZorUiPoint::New(10, 60).Get(), 1, 1, u"H H");
        });
        int white = 0;
        for (int y = 40; y < 70; ++y)
            for (int x = 10; x < 60; ++x)
                white += shot.Pixel(x, y) == kWhite;
        EXPECT_EQ(white > 0, !withFont) << "font set: " << withFont;
    }
}

TEST_F(DrawingSurfaceTest, FrameSurfaceDrawsFlippedAndGivesItsDcBack)
{
    ZorTraceCapture traces;
    // A null window is refused with one trace.
    EXPECT_FALSE(XZorUiFrameDc::CreateForWindow(nullptr));
    EXPECT_EQ(traces.Count(), 1u);
    {
        const auto surface = XZorUiFrameDc::CreateForWindow(window_);
        ASSERT_TRUE(surface);
        // The surface takes one device context for the window and returns it when it is destroyed.
        EXPECT_EQ(gdi::CountGdiObjects().deviceContexts, gdiAtStart_.deviceContexts + 1);
        // A pen with no colour still draws dark pixels.
        surface->SetPen(MakePen(nullptr).Get());
        surface->Polyline(XZorUiPolyline::Create({0, 1, 100, 1}).Get());
    }
    EXPECT_EQ(gdi::CountGdiObjects().deviceContexts, gdiAtStart_.deviceContexts);
    const uitest::Snapshot shot(window_);
    // From x = 0 to 100 with the end left out gives 100 pixels in screen row 100-1 = 99, read
    // after the surface has given its DC back.
    EXPECT_EQ(shot.CountDark(gdi::RECT{0, 99, 100, 100}), 100) << "drawing row 1 is screen row 99";
    EXPECT_EQ(traces.Count(), 1u);

    const gdi::HWND gone = gdi::CreateWindowExW(0, PaintingClass(), u"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                                nullptr, nullptr);
    gdi::DestroyWindow(gone);
    // A handle whose window was destroyed is refused; the count is only required to grow by at
    // least one trace.
    EXPECT_FALSE(XZorUiFrameDc::CreateForWindow(gone));
    EXPECT_GE(traces.Count(), 2u);
}

} // namespace
