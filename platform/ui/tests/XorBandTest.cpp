// XOR marks over child windows: the checkerboard band that a splitter drags
// across its panes, drawn through a DC that reaches over the children.
#include "platform/ui/Drawing.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/TestBitmaps.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QPalette>
#include <QWidget>

#include <ostream>

namespace zor::platform::ui::tests {
namespace {

using XorBandTest = UiTest;

constexpr COLORREF kXorWhite = RGB(255, 255, 255);
constexpr COLORREF kPane = RGB(30, 140, 200);
constexpr COLORREF kInverted = kPane ^ kXorWhite;
constexpr std::uint32_t kCheckerboard = 41001;

// A 4 x 4 monochrome checkerboard whose top-left bit is 0.
HBITMAP LoadCheckerboard()
{
    return LoadTestBitmap(kCheckerboard, 4, 4, true, [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 2); });
}

// The band as the splitter draws it: pattern brush, black pen (which leaves
// the outline unchanged under XOR), XOR, transparent background.
void DrawBand(HDC dc, RECT band)
{
    const HBITMAP bitmap = LoadCheckerboard();
    ASSERT_NE(bitmap, nullptr);
    const HBRUSH brush = CreatePatternBrush(bitmap);
    ASSERT_NE(brush, nullptr);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    SetROP2(dc, R2_XORPEN);
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, band.left, band.top, band.right, band.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bitmap));
}

void DrawBandOverChildren(HWND host, RECT band)
{
    const HDC dc = GetDCEx(host, nullptr, DCX_PARENTCLIP);
    ASSERT_NE(dc, nullptr);
    DrawBand(dc, band);
    ReleaseDC(host, dc);
}

void Fill(HWND window, COLORREF color)
{
    const HDC dc = GetDC(window);
    const HBRUSH brush = CreateSolidBrush(color);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    ReleaseDC(window, dc);
    DeleteObject(brush);
}

TEST_F(XorBandTest, CheckerboardBrushInvertsHalfAnAreaAlternately)
{
    // The pattern keeps to the device origin when the DC's origin moves.
    for (const int shift : {0, 1, 6}) {
        const HWND window = TopLevel(0, 0, 40, 40);
        testing::RunUntilIdle();
        const HDC dc = GetDC(window);
        SetWindowOrgEx(dc, shift, 0, nullptr);
        // The outline (black pen, XOR) leaves 1..8 by 1..8 to the brush.
        DrawBand(dc, RECT{shift, 0, shift + 10, 10});
        ReleaseDC(window, dc);
        const testing::Snapshot shot(window);
        int inverted = 0;
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x) {
                const std::uint32_t pixel = shot.Pixel(x, y);
                ASSERT_TRUE(pixel == 0u || pixel == kXorWhite) << x << "," << y;
                // 1 bits, where x + y is odd, show the white background colour.
                EXPECT_EQ(pixel == 0u, (x + y) % 2 == 1) << shift << ": " << x << "," << y;
                inverted += pixel == 0u ? 1 : 0;
            }
        EXPECT_EQ(inverted, 32);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(shot.Pixel(i, 0), kXorWhite) << i;
            EXPECT_EQ(shot.Pixel(0, i), kXorWhite) << i;
            EXPECT_EQ(shot.Pixel(i, 9), kXorWhite) << i;
            EXPECT_EQ(shot.Pixel(9, i), kXorWhite) << i;
        }
        DestroyWindow(window);
    }
}

// A pane that Qt draws itself, as the native controls are.
const char16_t* QtDrawnClass()
{
    static const char16_t* const name = [] {
        WNDCLASSW windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"ZorTestQtDrawnPane";
        internal::RegisterNativeClass(windowClass, [](HWND, QWidget* parent) {
            auto* widget = new QWidget(parent);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, QColor(GetRValue(kPane), GetGValue(kPane), GetBValue(kPane)));
            widget->setPalette(palette);
            widget->setAutoFillBackground(true);
            return widget;
        });
        return u"ZorTestQtDrawnPane";
    }();
    return name;
}

struct PaneKind {
    const char* name;
    bool qtDrawn;
};

void PrintTo(const PaneKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class XorBandOverPanes : public UiTest, public ::testing::WithParamInterface<PaneKind> {
protected:
    // A host 100 x 60 with a pane 60 x 40 at (20, 10).
    HWND MakePane(HWND host)
    {
        if (GetParam().qtDrawn) {
            const HWND pane = CreateWindowExW(0, QtDrawnClass(), u"", WS_CHILD | WS_VISIBLE, 20, 10, 60, 40, host,
                                              nullptr, nullptr, nullptr);
            ValidateRect(pane, nullptr);
            return pane;
        }
        const HWND pane = Child(host, 20, 10, 60, 40);
        Fill(pane, kPane);
        return pane;
    }
};

TEST_P(XorBandOverPanes, BandShowsOverTheChildAndADrawAgainRestoresIt)
{
    const HWND host = TopLevel(0, 0, 100, 60);
    MakePane(host);
    testing::RunUntilIdle();
    const testing::Snapshot before(host);
    ASSERT_EQ(before.Pixel(40, 30), kPane);

    // Columns 37..42 over the host's whole height, crossing the pane.
    const RECT band{37, 0, 43, 60};
    DrawBandOverChildren(host, band);
    const testing::Snapshot drawn(host);
    for (const int y : {5, 11, 30, 48, 55})
        for (int x = 38; x <= 41; ++x) {
            const std::uint32_t under = before.Pixel(x, y);
            const bool inverts = (x + y) % 2 == 1;
            EXPECT_EQ(drawn.Pixel(x, y), inverts ? (under ^ kXorWhite) : under) << x << "," << y;
        }
    EXPECT_EQ(drawn.Pixel(39, 30), kInverted);
    EXPECT_EQ(drawn.Pixel(36, 30), kPane);
    EXPECT_EQ(drawn.Pixel(43, 30), kPane);

    DrawBandOverChildren(host, band);
    const testing::Snapshot restored(host);
    for (int y = 0; y < 60; ++y)
        for (int x = 30; x < 50; ++x)
            ASSERT_EQ(restored.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
}

TEST_P(XorBandOverPanes, RepaintingTheChildClearsAMarkOnIt)
{
    const HWND host = TopLevel(0, 0, 100, 60);
    const HWND pane = MakePane(host);
    testing::RunUntilIdle();
    const testing::Snapshot before(host);

    // One band over the parent's overlay, one line on the pane's own DC.
    DrawBandOverChildren(host, RECT{37, 0, 43, 60});
    const HDC dc = GetDC(pane);
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, 0, 25, nullptr);
    LineTo(dc, 60, 25);
    ReleaseDC(pane, dc);
    const testing::Snapshot marked(host);
    ASSERT_EQ(marked.Pixel(39, 30), kInverted);
    ASSERT_EQ(marked.Pixel(25, 35), kInverted);
    ASSERT_EQ(marked.Pixel(40, 5), before.Pixel(40, 5) ^ kXorWhite);

    // The pane's procedure repaints what the mark covered.
    Hook() = [pane](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window != pane || message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        Fill(window, kPane);
        return 0;
    };
    InvalidateRect(pane, nullptr, TRUE);
    testing::RunUntilIdle();
    const testing::Snapshot repainted(host);
    for (int y = 10; y < 50; ++y)
        for (int x = 20; x < 80; ++x)
            ASSERT_EQ(repainted.Pixel(x, y), kPane) << x << "," << y;
    // Outside the pane the band stays.
    EXPECT_EQ(repainted.Pixel(40, 5), before.Pixel(40, 5) ^ kXorWhite);
}

INSTANTIATE_TEST_SUITE_P(Panes, XorBandOverPanes,
                         ::testing::Values(PaneKind{"ImageBacked", false}, PaneKind{"QtDrawn", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zor::platform::ui::tests
