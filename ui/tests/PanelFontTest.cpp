/*
 * Checks how panels hand out fonts. A font set on a panel must reach every child window, whether
 * the template made it or it was made by hand, and the controls must hold on to it. Controls whose
 * ids fall in the styled ranges must get fonts derived from the panel's own font, which a snapshot
 * confirms by measuring label heights. Helpers read fonts back both through WM_GETFONT and through
 * the framework's IZorUiWinFont interface.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Font/Font.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr uint16_t kFontPanelTemplate = 7831;
constexpr uint16_t kHeadingPanelTemplate = 7832;
constexpr int kFontEdit = 201;
constexpr int kFontLabel = 202;
constexpr int kFontLooseLabel = -1;
constexpr int kPlainLabel = 100;
constexpr int kHeading = 61010;

// Asks the window itself for its font with WM_GETFONT, so it also sees the font of children the
// framework never registered.
pui::HFONT FontOf(pui::HWND window)
{
    return reinterpret_cast<pui::HFONT>(pui::SendMessageW(window, pui::WM_GETFONT, 0, 0));
}

// Reads the LOGFONTW behind a framework font. The check fails, and an all-zero description comes
// back, when the font is not a platform font or cannot be described.
pui::LOGFONTW Described(IZorUiFont* font)
{
    pui::LOGFONTW description{};
    auto winFont = CZorPtr<IZorUiWinFont>::Query(font);
    EXPECT_TRUE(winFont && winFont->GetLogFont(&description));
    return description;
}

TEST_F(PanelTest, AFontSetOnAPanelReachesEveryControlInsideRegisteredOrNot)
{
    ASSERT_TRUE(AddTestDialog(kFontPanelTemplate, pui::WS_CHILD,
                              {
                                  {u"EDIT", u"", kFontEdit, 5, 5, 80, 12, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
                                  {u"STATIC", u"Label", kFontLabel, 5, 20, 60, 10, pui::WS_VISIBLE, 0},
                                  {u"STATIC", u"Loose", kFontLooseLabel, 70, 20, 60, 10, pui::WS_VISIBLE, 0},
                              }));
    // The panel is registered under id 102 in the parent.
    auto panel = MakePanel(kFontPanelTemplate, 102);
    const pui::HWND window = HandleOf(panel);
    // An edit that nobody registered.
    const pui::HWND stray = pui::CreateWindowExW(0, u"Edit", u"", pui::WS_CHILD | pui::WS_VISIBLE, 5, 60, 80, 20, window,
                                                 reinterpret_cast<pui::HMENU>(intptr_t{250}), instance_, nullptr);
    ASSERT_NE(stray, nullptr);

    ZorUiFontDescription description;
    description.face = XZorString::Of(u"DejaVu Sans Mono");
    description.height = 19;
    CZorPtr<IZorUiFont> font;
    XZorUiFont::Create(description, font);
    ASSERT_TRUE(font);
    // The platform handle that every child is expected to report after SetFont.
    const pui::HFONT handle = CZorPtr<IZorUiWinFont>::Query(font)->GetHandle();

    panel->SetFont(font.Get());
    // Covers the template edit, both labels including the one with id -1, and the hand-made edit
    // with id 250. The streamed id names the failing child.
    for (const pui::HWND child :
         {pui::GetDlgItem(window, kFontEdit), pui::GetDlgItem(window, kFontLabel), pui::GetDlgItem(window, kFontLooseLabel), stray})
        EXPECT_EQ(FontOf(child), handle) << pui::GetDlgCtrlID(child);
    EXPECT_EQ(FontOf(window), handle);

    // The registered controls hold the font, so it outlives the caller's reference.
    const int fontsBefore = pui::CountGdiObjects().fonts;
    font.Reset();
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsBefore);
    CZorPtr<IZorUiFrame> edit;
    panel->GetControl(kFontEdit, edit);
    CZorPtr<IZorUiFont> kept;
    // The edit hands back a font whose handle matches the one set, so the control still holds the
    // same platform font.
    edit->GetFont(kept);
    ASSERT_TRUE(kept);
    EXPECT_EQ(CZorPtr<IZorUiWinFont>::Query(kept)->GetHandle(), handle);

    // Passing null must leave every child's font as it was; the hand-made edit serves as the
    // witness.
    panel->SetFont(nullptr);
    EXPECT_EQ(FontOf(stray), handle) << "a null font changes nothing";
}

// Template with one control in each styled id band the tests probe (61010, 62010, 63010, 65010).
// It also has one control, 64000, that no style covers, and a plain label with id 100 whose text
// matches the heading's. The template is sized 200 by 160.
void AddHeadingTemplate()
{
    ASSERT_TRUE(AddTestDialog(kHeadingPanelTemplate, pui::WS_CHILD,
                              {
                                  {u"STATIC", u"Heading", kHeading, 5, 5, 150, 24, pui::WS_VISIBLE, 0},
                                  {u"STATIC", u"Heading", kPlainLabel, 5, 40, 150, 12, pui::WS_VISIBLE, 0},
                                  {u"STATIC", u"Section", 62010, 5, 60, 150, 20, pui::WS_VISIBLE, 0},
                                  {u"STATIC", u"Group", 63010, 5, 85, 150, 20, pui::WS_VISIBLE, 0},
                                  {u"EDIT", u"", 65010, 5, 110, 150, 12, pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
                                  {u"STATIC", u"Between", 64000, 5, 125, 150, 12, pui::WS_VISIBLE, 0},
                              },
                              200, 160));
}

// Font of the control registered under id; it stays empty when the panel holds no such control.
CZorPtr<IZorUiFont> ControlFont(const CZorPtr<IZorUiPanelControl>& panel, uint64_t id)
{
    CZorPtr<IZorUiFrame> control;
    panel->GetControl(id, control);
    CZorPtr<IZorUiFont> font;
    if (control)
        control->GetFont(font);
    return font;
}

// Platform handle of a framework font, or null when the font is empty or not a platform font.
pui::HFONT HandleOfFont(const CZorPtr<IZorUiFont>& font)
{
    auto winFont = CZorPtr<IZorUiWinFont>::Query(font);
    return winFont ? winFont->GetHandle() : nullptr;
}

TEST_F(PanelTest, ControlIdsFrom61000To65099ChooseStyleFontsDerivedFromThePanelsFont)
{
    AddHeadingTemplate();
    // Captures traces from here on, so the trace for id 64000 can be counted later.
    ZorTraceCapture traces;
    auto panel = MakePanel(kHeadingPanelTemplate, 0);
    CZorPtr<IZorUiFont> panelFont;
    panel->GetFont(panelFont);
    ASSERT_TRUE(panelFont);
    ASSERT_EQ(Described(panelFont.Get()).lfHeight, 13) << "8-point MS Shell Dlg";

    struct Row {
        uint64_t id;
        int32_t height;
        int32_t weight;
    };
    // Expected height and weight per styled id, against a panel font of height 13. 61010 gives 20
    // at weight 500, 62010 gives 18 at 300, and 63010 gives 16 at 400.
    for (const Row& row : {Row{61010, 20, 500}, Row{62010, 18, 300}, Row{63010, 16, 400}}) {
        SCOPED_TRACE(row.id);
        CZorPtr<IZorUiFont> font = ControlFont(panel, row.id);
        ASSERT_TRUE(font);
        const pui::LOGFONTW description = Described(font.Get());
        EXPECT_EQ(description.lfHeight, row.height);
        EXPECT_EQ(description.lfWeight, row.weight);
    }
    CZorPtr<IZorUiFont> stock;
    XZorUiFont::GetStockFixedFont(stock);
    ASSERT_TRUE(stock);
    // Id 65010 takes the stock fixed font itself, compared by platform handle.
    EXPECT_EQ(HandleOfFont(ControlFont(panel, 65010)), HandleOfFont(stock));
    EXPECT_EQ(HandleOfFont(ControlFont(panel, 64000)), HandleOfFont(panelFont)) << "no style under 64000";
    // Registering it again shows the trace on its own.
    CZorPtr<IZorUiFrame> unstyled;
    panel->GetControl(64000, unstyled);
    // Clearing first leaves only the trace of the repeated AddControl to count.
    traces.Clear();
    CZorPtr<IZorUiWinContainer>::Query(panel)->AddControl(64000, unstyled.Get());
    EXPECT_EQ(traces.Count(), 1u) << "the id without a style is traced";
    EXPECT_EQ(HandleOfFont(ControlFont(panel, 64000)), HandleOfFont(panelFont));
}

// The rows of the area that hold pixels darker than mid grey: their count
// from the first to the last.
int DarkHeight(const uitest::Snapshot& shot, IZorUiRectangle* area)
{
    int first = -1;
    int last = -1;
    // Tests one pixel row at a time, from top up to but not including bottom. For example, dark
    // rows found first at 12 and last at 20 give 20 - 12 + 1 = 9; no dark row gives 0.
    for (int64_t y = area->GetTop(); y < area->GetBottom(); ++y) {
        const pui::RECT row{static_cast<int32_t>(area->GetLeft()), static_cast<int32_t>(y),
                            static_cast<int32_t>(area->GetRight()), static_cast<int32_t>(y + 1)};
        if (shot.CountDark(row) > 0) {
            if (first < 0)
                first = static_cast<int>(y);
            last = static_cast<int>(y);
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(PanelTest, AHeadingLabelIsDrawnMarkedlyTallerThanAPlainOne)
{
    AddHeadingTemplate();
    const ZorTraceCapture traces;  // the template's id 64000 names no style
    auto panel = MakePanel(kHeadingPanelTemplate, 0);
    uitest::RunUntilIdle();
    CZorPtr<IZorUiFrame> heading, plain;
    panel->GetControl(kHeading, heading);
    panel->GetControl(kPlainLabel, plain);
    ASSERT_TRUE(heading && plain);
    CZorPtr<IZorUiRectangle> headingArea, plainArea;
    heading->GetRectangle(headingArea);
    plain->GetRectangle(plainArea);

    const uitest::Snapshot shot(HandleOf(panel));
    shot.Save("heading-label");
    const int headingHeight = DarkHeight(shot, headingArea.Get());
    const int plainHeight = DarkHeight(shot, plainArea.Get());
    ASSERT_GT(plainHeight, 0);
    // Integer form of headingHeight ≥ 1.3 × plainHeight: a plain height of 10 needs a heading at
    // least 13 rows tall.
    EXPECT_GE(headingHeight * 10, plainHeight * 13) << headingHeight << " against " << plainHeight;
    // The panel's own background, where no control lies.
    const std::uint32_t background = shot.Pixel(shot.Width() - 2, shot.Height() - 2);
    // Midway between the heading's bottom edge and the plain label's top, probed 2 pixels in from
    // the heading's left. A heading that painted past its rectangle would show there instead of
    // the background.
    const int between = static_cast<int>((headingArea->GetBottom() + plainArea->GetTop()) / 2);
    EXPECT_EQ(shot.Pixel(static_cast<int>(headingArea->GetLeft()) + 2, between), background);
}

} // namespace
