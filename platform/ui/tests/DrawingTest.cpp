/*
 * Tests of drawing on test windows, each of which draws through a device context, takes a snapshot
 * of the window and checks single pixels or counts of dark pixels against the colours drawn.
 * DrawOn carries the shared pattern: run pending messages, draw outside WM_PAINT, release the
 * context, snapshot. Other tests check that WM_PAINT comes after posted messages with the erase
 * before the painting, that text is measured and reports the face actually used, that screen
 * settings follow the test hooks until restored, and that GDI objects are counted by kind as they
 * are created, selected and deleted.
 */
#include "platform/ui/Drawing.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Text.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QImage>

#include <array>
#include <cstdlib>
#include <utility>

namespace zor::platform::ui::tests {
namespace {

using DrawingTest = UiTest;

// kWhite is the window's untouched background, as the pixels just past each drawn shape show; 0u
// in the checks is black.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

// Draws on the window through GetDC, outside any WM_PAINT.
template <class Draw>
testing::Snapshot DrawOn(HWND window, Draw draw)
{
    // Runs messages already queued for the window, such as its first painting, before drawing, so
    // that they are handled before the strokes are made rather than after them.
    testing::RunUntilIdle();
    const HDC dc = GetDC(window);
    draw(dc);
    ReleaseDC(window, dc);
    return testing::Snapshot(window);
}

TEST_F(DrawingTest, LinesLeaveOutTheirLastPixelAndXorFramesInvertCornersOnce)
{
    const HWND window = TopLevel(0, 0, 60, 60);
    const auto line = DrawOn(window, [](HDC dc) {
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 10, 0);
    });
    // LineTo from x 0 to 10 covers x 0 to 9, ten pixels, and leaves out its end point.
    EXPECT_EQ(line.Pixel(0, 0), 0u);
    EXPECT_EQ(line.Pixel(9, 0), 0u);
    EXPECT_EQ(line.Pixel(10, 0), kWhite);

    // With XOR a pixel drawn twice returns to white; since each line leaves out its end, each
    // corner is drawn only by the line that starts there, so every corner turns black, in either
    // direction.
    for (const bool clockwise : {true, false}) {
        const auto frame = DrawOn(window, [clockwise](HDC dc) {
            SetROP2(dc, R2_XORPEN);
            SelectObject(dc, GetStockObject(WHITE_PEN));
            const POINT corners[4] = {{20, 20}, {40, 20}, {40, 40}, {20, 40}};
            MoveToEx(dc, 20, 20, nullptr);
            for (int i = 1; i <= 4; ++i) {
                // Clockwise visits indices 1, 2, 3, 0 and counter-clockwise 3, 2, 1, 0, so both
                // paths end back at (20, 20).
                const POINT& to = corners[clockwise ? i % 4 : (4 - i) % 4];
                LineTo(dc, to.x, to.y);
            }
        });
        for (const POINT corner : {POINT{20, 20}, POINT{40, 20}, POINT{40, 40}, POINT{20, 40}})
            EXPECT_EQ(frame.Pixel(corner.x, corner.y), 0u) << clockwise << " " << corner.x << "," << corner.y;
        // Wipes the frame before the next direction with the context's default white brush; with
        // no pen the fill stops one pixel short on the right and bottom, hence 61 for a 60 pixel
        // window.
        DrawOn(window, [](HDC dc) {
            SetROP2(dc, R2_COPYPEN);
            SelectObject(dc, GetStockObject(NULL_PEN));
            Rectangle(dc, 0, 0, 61, 61);
        });
    }
}

TEST_F(DrawingTest, RectanglesCoverGdiPixels)
{
    const HWND window = TopLevel(0, 0, 100, 100);
    const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    const HBRUSH brush = CreateSolidBrush(kBlue);
    const auto shot = DrawOn(window, [&](HDC dc) {
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        // The red outline takes x and y 10 to 19 and the blue brush the inside; 20 lies outside.
        Rectangle(dc, 10, 10, 20, 20);
        SelectObject(dc, GetStockObject(NULL_PEN));
        // With no pen the fill covers only 30 to 38, which is why 39 stays white.
        Rectangle(dc, 30, 30, 40, 40);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, 50, 90, 0, 70); // unordered, as a flipped drawing surface hands it over
        // Swaps stock objects in so the created pen and brush are no longer selected when they are
        // deleted below.
        SelectObject(dc, GetStockObject(WHITE_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
    });
    EXPECT_EQ(shot.Pixel(10, 10), kRed);
    EXPECT_EQ(shot.Pixel(19, 19), kRed);
    EXPECT_EQ(shot.Pixel(15, 15), kBlue);
    EXPECT_EQ(shot.Pixel(20, 20), kWhite);
    EXPECT_EQ(shot.Pixel(38, 38), kBlue);
    EXPECT_EQ(shot.Pixel(39, 39), kWhite);
    EXPECT_EQ(shot.Pixel(0, 70), 0u);
    EXPECT_EQ(shot.Pixel(49, 89), 0u);
    EXPECT_EQ(shot.Pixel(0, 69), kWhite);
    EXPECT_EQ(shot.Pixel(0, 90), kWhite);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DrawingTest, XorDrawingTwiceRestoresEveryPixel)
{
    const HWND window = TopLevel(0, 0, 40, 40);
    const HBRUSH brush = CreateSolidBrush(RGB(10, 120, 30));
    const auto before = DrawOn(window, [&](HDC dc) {
        SelectObject(dc, brush);
        // Fills the left half green, so the XOR line crosses both green and white.
        Rectangle(dc, 0, 0, 20, 40);
    });
    const auto drawLine = [](HDC dc) {
        SetROP2(dc, R2_XORPEN);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, 0, 10, nullptr);
        LineTo(dc, 40, 10);
    };
    const auto once = DrawOn(window, drawLine);
    // On white the white pen gives white XOR white, black.
    EXPECT_EQ(once.Pixel(5, 10), RGB(10, 120, 30) ^ kWhite);
    EXPECT_EQ(once.Pixel(30, 10), 0u);
    // The same XOR line drawn again restores every pixel of row 10, both halves included.
    const auto twice = DrawOn(window, drawLine);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(twice.Pixel(x, 10), before.Pixel(x, 10)) << x;
    DeleteObject(brush);
}

TEST_F(DrawingTest, PensOfWidthZeroAndGeometricWidthTwo)
{
    const HWND window = TopLevel(0, 0, 40, 40);
    // Width 0 gives a one pixel cosmetic line; the geometric pen below gives two rows with flat
    // ends.
    const HPEN thin = CreatePen(PS_SOLID, 0, 0);
    const LOGBRUSH black{BS_SOLID, 0, 0};
    const HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 2, &black, 0, nullptr);
    const auto shot = DrawOn(window, [&](HDC dc) {
        SelectObject(dc, thin);
        MoveToEx(dc, 0, 10, nullptr);
        LineTo(dc, 30, 10);
        SelectObject(dc, wide);
        MoveToEx(dc, 0, 25, nullptr);
        LineTo(dc, 30, 25);
        // Selects a stock pen so the created pens can be deleted afterwards.
        SelectObject(dc, GetStockObject(BLACK_PEN));
    });
    const auto rowsCovered = [&shot](int column) {
        int rows = 0;
        for (int y = 0; y < 40; ++y)
            rows += shot.Pixel(column, y) == 0u ? 1 : 0;
        return rows;
    };
    // In column 15, rows 0 to 17 hold only the thin line at y 10, and rows 18 to 39 hold the two
    // rows of the wide line near y 25.
    EXPECT_EQ(shot.CountDark(RECT{15, 0, 16, 18}), 1);
    EXPECT_EQ(shot.CountDark(RECT{15, 18, 16, 40}), 2);
    // Three dark rows in all, so the column has no ink besides the two lines.
    EXPECT_EQ(rowsCovered(15), 3);
    DeleteObject(thin);
    DeleteObject(wide);
}

TEST_F(DrawingTest, MemoryBitmapsCopyExactlyTheirBlock)
{
    const HWND window = TopLevel(0, 0, 50, 50);
    const HBRUSH red = CreateSolidBrush(kRed);
    const auto shot = DrawOn(window, [&](HDC dc) {
        const HDC memory = CreateCompatibleDC(dc);
        const HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        FillRect(memory, std::array<RECT, 1>{RECT{0, 0, 20, 20}}.data(), red);
        // Copies an 8 by 6 block to x 5 to 12 and y 5 to 10, checked at its last pixels (12, 10)
        // and just past them.
        BitBlt(dc, 5, 5, 8, 6, memory, 0, 0, SRCCOPY);
        // A block reaching past the bitmap copies what the bitmap holds.
        BitBlt(dc, 30, 5, 1000, 10, memory, 10, 0, SRCCOPY);
        // Puts the old bitmap back before deleting the created one.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        // The system's window brush survives DeleteObject and fills white.
        const RECT lower{0, 30, 50, 50};
        FillRect(dc, &lower, red);
        EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOW)));
        FillRect(dc, &lower, GetSysColorBrush(COLOR_WINDOW));
    });
    EXPECT_EQ(shot.Pixel(5, 5), kRed);
    EXPECT_EQ(shot.Pixel(12, 10), kRed);
    EXPECT_EQ(shot.Pixel(13, 10), kWhite);
    EXPECT_EQ(shot.Pixel(12, 11), kWhite);
    EXPECT_EQ(shot.Pixel(4, 5), kWhite);
    EXPECT_EQ(shot.Pixel(39, 14), kRed);
    EXPECT_EQ(shot.Pixel(40, 5), kWhite);
    EXPECT_EQ(shot.Pixel(30, 15), kWhite);
    for (const POINT at : {POINT{0, 30}, POINT{20, 40}, POINT{49, 49}})
        EXPECT_EQ(shot.Pixel(at.x, at.y), kWhite) << at.x << "," << at.y;
    DeleteObject(red);
}

TEST_F(DrawingTest, PaintComesAfterInputAndBeforeTimersAndErasesFirst)
{
    const HWND window = TopLevel(0, 0, 50, 50);
    testing::RunUntilIdle();
    // Empties the log so that only the messages caused below count.
    MessageLog().clear();
    // The hook paints a five pixel line inside BeginPaint and EndPaint; the other messages go on
    // to the usual handling.
    Hook() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(hwnd, &paint);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 5, 0);
        EndPaint(hwnd, &paint);
        return 0;
    };
    RECT area{0, 0, 10, 10};
    InvalidateRect(window, &area, TRUE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right, 10);
    // Posted after the invalidation, yet expected first: WM_PAINT is handled only once the posted
    // message has gone.
    PostMessageW(window, WM_USER, 0, 0);
    testing::RunUntilIdle();
    std::vector<UINT> order;
    for (const Logged& entry : MessageLog())
        if (entry.window == window)
            order.push_back(entry.message);
    // WM_ERASEBKGND is logged after WM_PAINT because it comes from within BeginPaint, still before
    // the line is drawn.
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    // The line survives, so the erase did not come after the painting.
    EXPECT_EQ(testing::Snapshot(window).Pixel(4, 0), 0u);
}

TEST_F(DrawingTest, FontsMeasureAndNameTheFaceUsed)
{
    LOGFONTW log;
    log.lfHeight = -12;
    log.lfWeight = 700;
    std::u16string_view face = u"Tahoma";
    std::copy(face.begin(), face.end(), log.lfFaceName);
    const HFONT font = CreateFontIndirectW(&log);
    const HDC screen = GetDC(nullptr);
    SelectObject(screen, font);
    TEXTMETRICW metrics;
    ASSERT_TRUE(GetTextMetricsW(screen, &metrics));
    EXPECT_EQ(metrics.tmWeight, 700);
    EXPECT_GE(metrics.tmHeight, 12);
    char16_t name[32];
    GetTextFaceW(screen, 32, name);
    // The name reported is the face actually used, not the Tahoma that was asked for.
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
    RECT measured{0, 0, 0, 0};
    // For a single line DrawTextW returns the text's height, the font's tmHeight.
    EXPECT_EQ(DrawTextW(screen, u"Portfolio", -1, &measured, DT_CALCRECT | DT_SINGLELINE), metrics.tmHeight);
    EXPECT_GT(measured.right, 0);
    EXPECT_EQ(measured.bottom, metrics.tmHeight);

    SelectObject(screen, GetStockObject(SYSTEM_FIXED_FONT));
    GetTextMetricsW(screen, &metrics);
    GetTextFaceW(screen, 32, name);
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans Mono");
    // The stock fixed font maps to a monospaced face 16 pixels high.
    EXPECT_EQ(metrics.tmHeight, 16);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);

    // Centred text starts half the spare width further right than text at
    // the left edge: compared by the ink's first column, so that the glyphs'
    // own side bearings cancel out.
    const HWND window = TopLevel(0, 0, 200, 40);
    // Set by the DT_CALCRECT measurement in each draw; the last call's value is used.
    int width = 0;
    const auto firstInk = [&](UINT format) {
        const auto shot = DrawOn(window, [&](HDC dc) {
            FillRect(dc, std::array<RECT, 1>{RECT{0, 0, 200, 40}}.data(), GetSysColorBrush(COLOR_WINDOW));
            RECT box{0, 0, 200, 40};
            DrawTextW(dc, u"Centre", -1, &box, format | DT_VCENTER | DT_SINGLELINE);
            RECT size{0, 0, 0, 0};
            DrawTextW(dc, u"Centre", -1, &size, DT_CALCRECT | DT_SINGLELINE);
            width = size.right;
        });
        // The first column holding any dark pixel is where the ink starts; -1 if none does.
        for (int x = 0; x < 200; ++x)
            if (shot.CountDark(RECT{x, 0, x + 1, 40}) > 0)
                return x;
        return -1;
    };
    const int left = firstInk(DT_LEFT);
    const int centred = firstInk(DT_CENTER);
    ASSERT_GE(left, 0);
    ASSERT_GT(width, 0);
    // For a width of 60 the spare width is 140, so the centred ink should start 70 pixels further
    // right, give or take one for rounding.
    EXPECT_LE(std::abs(centred - left - (200 - width) / 2), 1) << left << " " << centred << " " << width;
}

TEST_F(DrawingTest, ScreenInformationFollowsTheTestSettings)
{
    const auto icons = [] {
        ICONMETRICSW metrics;
        EXPECT_TRUE(SystemParametersInfoW(SPI_GETICONMETRICS, sizeof metrics, &metrics, 0));
        return std::pair{metrics.iHorzSpacing, metrics.iVertSpacing};
    };
    const auto workArea = [] {
        RECT area;
        EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
        return area;
    };
    // The offscreen platform's primary screen.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYDRAG), 4);
    EXPECT_EQ(icons(), std::pair(75, 75));
    EXPECT_EQ(workArea().right, 800);
    EXPECT_EQ(workArea().bottom, 800);

    // The hooks change the screen, the work area and the icon spacing, and the metrics, the
    // desktop window and SystemParametersInfoW all follow them.
    testing::SetScreen(RECT{0, 0, 1280, 1024});
    testing::SetWorkArea(RECT{0, 0, 1280, 984});
    testing::SetIconSpacing(94, 94);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    RECT desktop;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    EXPECT_EQ(desktop.right, 1280);
    EXPECT_EQ(desktop.bottom, 1024);
    EXPECT_EQ(workArea().bottom, 984);
    EXPECT_EQ(icons(), std::pair(94, 94));

    ICONMETRICSW wrongSize;
    wrongSize.cbSize = 16;
    // A structure size of 16 is refused, as is a null output for the work area below.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETICONMETRICS, 16, &wrongSize, 0));
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));

    // Brings back the 800 by 800 defaults checked above.
    testing::RestoreScreenSettings();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(icons(), std::pair(75, 75));
}

TEST_F(DrawingTest, SavedSnapshotsReadBackWithTheWindowSize)
{
    const HWND window = TopLevel(0, 0, 64, 48);
    // Save returns the written file's path, empty when nothing was written.
    const std::string path = testing::Snapshot(window).Save("snapshot-size");
    ASSERT_FALSE(path.empty());
    const QImage read(QString::fromStdString(path));
    EXPECT_EQ(read.width(), 64);
    EXPECT_EQ(read.height(), 48);
}

TEST_F(DrawingTest, GdiObjectCountsFollowCreationAndDeletionByKind)
{
    const HWND window = TopLevel(0, 0, 40, 40);
    const GdiObjectCounts before = CountGdiObjects();
    // Builds the expected counts as the baseline plus a number of each kind.
    const auto grown = [&before](int pens, int brushes, int fonts, int bitmaps, int dcs) {
        return GdiObjectCounts{before.pens + pens, before.brushes + brushes, before.fonts + fonts,
                               before.bitmaps + bitmaps, before.deviceContexts + dcs};
    };

    // Stock objects and system colour brushes are not counted.
    GetStockObject(BLACK_PEN);
    GetStockObject(SYSTEM_FIXED_FONT);
    GetSysColorBrush(COLOR_WINDOW);
    EXPECT_EQ(CountGdiObjects(), before);

    const HDC dc = GetDC(window);
    const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    const HBRUSH brush = CreateSolidBrush(kBlue);
    LOGFONTW log;
    log.lfHeight = -12;
    const HFONT font = CreateFontIndirectW(&log);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
    const HDC memory = CreateCompatibleDC(dc);
    // A memory DC's first bitmap is the shared stock one, so deleting the DC
    // leaves nothing behind.
    EXPECT_EQ(CountGdiObjects(), grown(1, 1, 1, 1, 2));

    // A selected pen refuses deletion and stays counted until it is out again.
    const HGDIOBJ previous = SelectObject(dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(CountGdiObjects().pens, before.pens + 1);
    SelectObject(dc, previous);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(bitmap));
    // After the four deletions only the two contexts are left counted.
    EXPECT_EQ(CountGdiObjects(), grown(0, 0, 0, 0, 2));
    DeleteDC(memory);
    ReleaseDC(window, dc);
    // Deleting the memory context and releasing the window's one brings every count back to the
    // baseline.
    EXPECT_EQ(CountGdiObjects(), before);
}

} // namespace
} // namespace zor::platform::ui::tests
