/*
 * Tests the font wrappers and the screen metrics they scale by. The fixture counts GDI objects
 * when it is built, so tests can show that owned font handles are deleted with their objects while
 * stock fonts are shared. Its destructor restores the screen settings that SetIconSpacing and
 * SetWorkArea change. Other tests check the LOGFONTW that created, stock and read fonts describe.
 * The style font tests start from DialogBaseFont and trace how family, weight code, scale and
 * width factor become height, width, weight, face and pitch.
 */
#include "platform/ui/Gdi.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Text.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Font/Font.h"
#include "ui/Font/StyleFont.h"
#include "ui/System/Screen/ScreenInfo.h"
#include "ui/tests/FontHandles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

std::u16string FaceOf(const pui::LOGFONTW& log) { return std::u16string(log.lfFaceName); }

class FontTest : public ZorLeakCheckTest {
protected:
    ~FontTest() override { uitest::RestoreScreenSettings(); }

    // A dialog's font as a window reports it: 13-pixel cells, normal weight.
    static CZorPtr<IZorUiFont> DialogBaseFont()
    {
        pui::LOGFONTW log;
        log.lfHeight = 13;
        log.lfWidth = 6;
        log.lfWeight = 400;
        const std::u16string face = u"MS Shell Dlg";
        std::copy(face.begin(), face.end(), log.lfFaceName);
        return ZorNew<CZorUiFont>(nullptr, false, &log);
    }

    // Taken when the fixture is built, before any test body makes a font.
    pui::GdiObjectCounts gdiAtStart_ = pui::CountGdiObjects();
};

TEST_F(FontTest, ScreenScaleFollowsTheVerticalIconSpacing)
{
    struct Case {
        int horizontal;
        int vertical;
        double scale;
        int64_t iconSize;
    };
    // 94 and 113 give 1.25 and 1.5, while 80 gives exactly 80/75. The icon size follows as 16
    // times the scale, so 1.0667 gives 17.
    const Case cases[] = {
        {75, 75, 1.0, 16},
        {94, 94, 1.25, 20},
        {113, 113, 1.5, 24},
        // Unequal spacings take the vertical one as it stands.
        {75, 80, 80.0 / 75.0, 17},
        {94, 75, 1.0, 16},
    };
    for (const Case& c : cases) {
        uitest::SetIconSpacing(c.horizontal, c.vertical);
        ZorUiScreenInfo info;
        ZorUiGetScreenInfo(info);
        EXPECT_EQ(info.scale, c.scale) << c.horizontal << "/" << c.vertical;
        EXPECT_EQ(info.iconSize, c.iconSize) << c.horizontal << "/" << c.vertical;
    }
}

TEST_F(FontTest, ScreenSizeIsTheWorkAreasBottomRightCorner)
{
    // The left edge of 10 is not subtracted: width and height are the right and bottom edges, 700
    // and 560.
    uitest::SetWorkArea(pui::RECT{10, 0, 700, 560});
    ZorUiScreenInfo info;
    ZorUiGetScreenInfo(info);
    EXPECT_EQ(info.width, 700);
    EXPECT_EQ(info.height, 560);
}

TEST_F(FontTest, CreatedFontsAreOwnedAndDescribedAsAsked)
{
    {
        ZorUiFontDescription description;
        // The face is cut to 31 units.
        description.face = XZorString::Of(u"A face whose name is longer than thirty-one units");
        description.height = 20;
        description.italic = true;
        // The weight is 400 times the factor, so 1.75 gives 700.
        description.weightFactor = 1.75;
        CZorPtr<IZorUiFont> font;
        XZorUiFont::Create(description, font);
        ASSERT_TRUE(font);
        EXPECT_EQ(pui::CountGdiObjects().fonts, gdiAtStart_.fonts + 1);
        const pui::LOGFONTW log = DescriptionOf(font);
        EXPECT_EQ(log.lfHeight, -20) << "a character height";
        EXPECT_EQ(log.lfWeight, 700);
        EXPECT_EQ(log.lfItalic, 1);
        EXPECT_EQ(log.lfUnderline, 0);
        EXPECT_EQ(log.lfQuality, 2);
        EXPECT_EQ(FaceOf(log), u"A face whose name is longer tha");
        EXPECT_EQ(FaceOf(log).size(), 31u);
    }
    // The font was released at the end of the block, and its handle went with it.
    EXPECT_EQ(pui::CountGdiObjects().fonts, gdiAtStart_.fonts) << "the owned handle died with the object";

    ZorTraceCapture traces;
    ZorUiFontDescription impossible;
    // A weight beyond what a font can take, so Create gives no font and traces once.
    impossible.weightFactor = 5.0; // weight 2000
    CZorPtr<IZorUiFont> font;
    XZorUiFont::Create(impossible, font);
    EXPECT_FALSE(font);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(FontTest, StockFixedFontIsSharedAndDescribedAsTheScreenDrawsIt)
{
    const pui::HGDIOBJ stock = pui::GetStockObject(pui::SYSTEM_FIXED_FONT);
    {
        CZorPtr<IZorUiFont> font;
        XZorUiFont::GetStockFixedFont(font);
        ASSERT_TRUE(font);
        EXPECT_EQ(HandleOf(font), stock);
        const pui::LOGFONTW log = DescriptionOf(font);
        EXPECT_EQ(FaceOf(log), u"DejaVu Sans Mono");
        EXPECT_EQ(log.lfHeight, 16);
        EXPECT_EQ(log.lfPitchAndFamily & 1, 0) << "fixed pitch";
    }
    // Still usable: releasing the object left the stock font alone.
    const pui::HDC screen = pui::GetDC(nullptr);
    pui::LOGFONTW log;
    // DescribeFont still works on the stock handle, and the GDI counts match the start, so
    // releasing the wrapper deleted nothing.
    EXPECT_TRUE(XZorUiFont::DescribeFont(screen, stock, &log));
    pui::ReleaseDC(nullptr, screen);
    EXPECT_EQ(pui::CountGdiObjects(), gdiAtStart_);
}

TEST_F(FontTest, ReadLogFontDescribesTheSelectedFontByItsMetrics)
{
    pui::LOGFONTW asked;
    asked.lfHeight = -11;
    asked.lfWeight = 700;
    asked.lfUnderline = 1;
    const std::u16string face = u"MS Shell Dlg";
    std::copy(face.begin(), face.end(), asked.lfFaceName);
    const pui::HFONT font = pui::CreateFontIndirectW(&asked);
    const pui::HDC screen = pui::GetDC(nullptr);
    // ReadLogFont describes whatever font is selected into the context. The old font is reselected
    // before the context is released and the test font deleted.
    const pui::HGDIOBJ previous = pui::SelectObject(screen, font);
    pui::TEXTMETRICW metrics;
    ASSERT_TRUE(pui::GetTextMetricsW(screen, &metrics));
    pui::LOGFONTW log;
    // Preset to 9 to show that ReadLogFont overwrites the quality with 0.
    log.lfQuality = 9;
    ASSERT_TRUE(XZorUiFont::ReadLogFont(screen, &log));
    EXPECT_EQ(log.lfHeight, metrics.tmHeight);
    EXPECT_GT(log.lfHeight, 11) << "the cell height, not the character height";
    EXPECT_EQ(log.lfWidth, metrics.tmAveCharWidth);
    EXPECT_EQ(log.lfWeight, 700);
    EXPECT_EQ(log.lfUnderline, 1);
    EXPECT_EQ(log.lfQuality, 0) << "what metrics do not tell is 0";
    EXPECT_EQ(FaceOf(log), u"DejaVu Sans") << "the face that draws it";
    pui::SelectObject(screen, previous);
    pui::ReleaseDC(nullptr, screen);
    pui::DeleteObject(font);

    pui::LOGFONTW untouched;
    untouched.lfHeight = 77;
    // A null context fails and leaves the description untouched.
    EXPECT_FALSE(XZorUiFont::ReadLogFont(nullptr, &untouched));
    EXPECT_EQ(untouched.lfHeight, 77);
}

TEST_F(FontTest, StyleFontsScaleReweighAndRenameTheBaseFont)
{
    struct Case {
        const char* what;
        int32_t family;
        int32_t weightCode;
        double scale;
        double widthFactor;
        bool italic;
        int32_t height;
        int32_t width;
        int32_t weight;
        const char16_t* face;
        pui::BYTE pitchAndFamily;
    };
    // The base is 13 high, 6 wide and weight 400. Height is 13 times the scale, rounded: 1.5 gives
    // 19.5, then 20; 1.4 gives 18.2, then 18. A width factor of 0 keeps width 6; otherwise width
    // is 6 times scale times factor, so 1.2 × 1.0 gives 7 and 2.0 × 1.5 gives 18. Weight code 0
    // keeps 400, and codes 1, 2, 3 and 5 give 400, 300, 500 and 700. Family 0 keeps the base face,
    // families 2 and 3 give the proportional face, and family 1 gives the monospace face.
    const Case cases[] = {
        {"heading", 0, 3, 1.5, 0.0, false, 20, 6, 500, u"MS Shell Dlg", 0},
        {"subheading", 0, 2, 1.4, 0.0, false, 18, 6, 300, u"MS Shell Dlg", 0},
        {"small heading", 0, 1, 1.2, 1.0, false, 16, 7, 400, u"MS Shell Dlg", 0},
        {"bold proportional", 2, 5, 1.0, 0.0, true, 13, 6, 700, u"Microsoft Sans Serif", 0},
        {"swiss, wide", 3, 0, 2.0, 1.5, false, 26, 18, 400, u"Microsoft Sans Serif", 80},
        {"large monospace", 1, 1, 1.5, 0.0, false, 20, 6, 400, u"DejaVu Sans Mono", 1},
    };
    const CZorPtr<IZorUiFont> base = DialogBaseFont();
    for (const Case& c : cases) {
        ZorUiStyleFontRecord style;
        style.family = c.family;
        style.weightCode = c.weightCode;
        style.baseFont = base;
        style.scale = c.scale;
        style.widthFactor = c.widthFactor;
        style.italic = c.italic;
        CZorPtr<IZorUiFont> font;
        ZorUiCreateStyleFont(style, font);
        ASSERT_TRUE(font) << c.what;
        EXPECT_TRUE(HandleOf(font)) << c.what;
        const pui::LOGFONTW log = DescriptionOf(font);
        EXPECT_EQ(log.lfHeight, c.height) << c.what;
        EXPECT_EQ(log.lfWidth, c.width) << c.what;
        EXPECT_EQ(log.lfWeight, c.weight) << c.what;
        EXPECT_EQ(FaceOf(log), c.face) << c.what;
        EXPECT_EQ(log.lfPitchAndFamily, c.pitchAndFamily) << c.what;
        EXPECT_EQ(log.lfItalic, c.italic ? 1 : 0) << c.what;
        EXPECT_EQ(log.lfQuality, 2) << c.what;
    }
    // Every style font was released inside its loop pass, so the counts are back to the start.
    EXPECT_EQ(pui::CountGdiObjects(), gdiAtStart_) << "every style font died with its object";
}

TEST_F(FontTest, MonospaceAtNormalSizeIsTheStockFixedFontBelowDisplayScale13)
{
    const pui::HGDIOBJ stock = pui::GetStockObject(pui::SYSTEM_FIXED_FONT);
    struct Case {
        int spacing;
        int32_t weightCode;
        double scale;
        bool stockFont;
    };
    // The stock font is returned only at spacing 75 or 94, with weight code 0 or 1 and a scale of
    // exactly 1.0. Spacing 113, weight code 3 or scale 1.01 each make a new font in the monospace
    // face.
    const Case cases[] = {
        {75, 0, 1.0, true},  {94, 1, 1.0, true},   {113, 1, 1.0, false},
        {75, 3, 1.0, false}, {75, 1, 1.01, false},
    };
    for (const Case& c : cases) {
        uitest::SetIconSpacing(c.spacing, c.spacing);
        ZorUiStyleFontRecord style;
        style.family = ZorUiFontFamilyMonospace;
        style.weightCode = c.weightCode;
        // Each case gets a fresh base font.
        style.baseFont = DialogBaseFont();
        style.scale = c.scale;
        CZorPtr<IZorUiFont> font;
        ZorUiCreateStyleFont(style, font);
        ASSERT_TRUE(font);
        EXPECT_EQ(HandleOf(font) == stock, c.stockFont) << c.spacing << " " << c.weightCode << " " << c.scale;
        if (!c.stockFont) {
            EXPECT_EQ(FaceOf(DescriptionOf(font)), u"DejaVu Sans Mono");
        }
    }
}

TEST_F(FontTest, StyleFontWithoutBaseStartsFromTheDisplaysDefaultSize)
{
    uitest::SetIconSpacing(94, 94);
    ZorUiStyleFontRecord style;
    style.scale = 2.0;
    CZorPtr<IZorUiFont> font;
    ZorUiCreateStyleFont(style, font);
    ASSERT_TRUE(font);
    const pui::LOGFONTW log = DescriptionOf(font);
    EXPECT_EQ(log.lfHeight, 30) << "trunc(1.25 x 12 + 0.5) = 15 cells, doubled";
    // With no base font, the weight is 400.
    EXPECT_EQ(log.lfWeight, 400);
}

TEST_F(FontTest, BadStyleInputIsTracedAndAnsweredSafely)
{
    const CZorPtr<IZorUiFont> base = DialogBaseFont();
    {
        ZorTraceCapture traces;
        ZorUiStyleFontRecord style;
        // Weight code 4 is traced once. A font is still made, keeping the base weight.
        style.weightCode = 4;
        style.baseFont = base;
        CZorPtr<IZorUiFont> font;
        ZorUiCreateStyleFont(style, font);
        ASSERT_TRUE(font);
        EXPECT_EQ(DescriptionOf(font).lfWeight, 400) << "the base weight stays";
        EXPECT_EQ(traces.Count(), 1u);
    }
    // A NaN scale or one as large as 1e300 gives no font and one trace.
    for (const double scale : {std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        ZorTraceCapture traces;
        ZorUiStyleFontRecord style;
        style.baseFont = base;
        style.scale = scale;
        CZorPtr<IZorUiFont> font;
        ZorUiCreateStyleFont(style, font);
        EXPECT_FALSE(font) << scale;
        EXPECT_EQ(traces.Count(), 1u) << scale;
    }
}

} // namespace
