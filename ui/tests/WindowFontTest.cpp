/*
 * Tests how a window and its controls give out, hold and release fonts. Each test gets a fresh
 * window from the fixture and hands it fonts through SetFont or through controls added to its
 * container. It then reads the result back three ways: the handle WM_GETFONT returns, the LOGFONTW
 * described by the wrapper GetFont yields, and the GDI font count. The count shows whether a
 * handle was created, kept alive or freed. Trace captures placed around single calls check that
 * each rejected input is reported exactly once.
 */
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Font/Font.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/tests/FontHandles.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

// Reads the font handle the window reports; the message's result carries the HFONT, so the cast
// recovers it, and null means no font is set.
pui::HFONT WindowFontHandle(pui::HWND window)
{
    return reinterpret_cast<pui::HFONT>(pui::SendMessageW(window, pui::WM_GETFONT, 0, 0));
}

class WindowFontTest : public UiSessionTest {
protected:
    // Drains the queue after opening so creation messages are handled before any test sends
    // WM_GETFONT or counts GDI objects.
    WindowFontTest()
    {
        window_ = NewWindow(callback_.Get());
        uitest::RunUntilIdle();
    }
    // Destroys the window and drains the queue before dropping the last reference, so the window
    // gives up its font first; restoring screen settings undoes the icon spacing a test may
    // change.
    ~WindowFontTest() override
    {
        window_->Destroy();
        uitest::RunUntilIdle();
        window_.Reset();
        uitest::RestoreScreenSettings();
    }

    // The font of a dialog template of 8 points in "MS Shell Dlg": 11-pixel
    // characters in 13-pixel cells.
    static CZorPtr<IZorUiFont> DialogFont()
    {
        ZorUiFontDescription description;
        description.face = XZorString::Of(u"MS Shell Dlg");
        description.height = 11;
        CZorPtr<IZorUiFont> font;
        XZorUiFont::Create(description, font);
        return font;
    }

    // A static child that already shows `font`, as a dialog's items do.
    pui::HWND NewChild(pui::HFONT font)
    {
        const pui::HWND child = pui::CreateWindowExW(0, u"STATIC", u"Text", pui::WS_CHILD | pui::WS_VISIBLE, 0, 0, 80,
                                                     20, Handle(window_), nullptr, instance_, nullptr);
        // lParam 0 asks for no redraw; the child only has to carry the font so the tests can see
        // whether AddControl replaces it.
        pui::SendMessageW(child, pui::WM_SETFONT, reinterpret_cast<pui::WPARAM>(font), 0);
        return child;
    }

    // Built before the constructor body runs, since members are initialised in declaration order,
    // so NewWindow can take it.
    CZorPtr<CRecordingCallback> callback_ = ZorNew<CRecordingCallback>();
    CZorPtr<IZorUiWindow> window_;
};

TEST_F(WindowFontTest, GetFontMeasuresTheWindowsFontWithoutOwningIt)
{
    // Before any SetFont the window has no font, so GetFont leaves the pointer empty.
    CZorPtr<IZorUiFont> none;
    window_->GetFont(none);
    EXPECT_FALSE(none) << "a window that was given no font";

    window_->SetFont(DialogFont().Get());
    const pui::HFONT handle = WindowFontHandle(Handle(window_));
    ASSERT_TRUE(handle) << "the window got the font";
    // Counted after SetFont, so the scope below must neither add a font nor delete the window's
    // one when the wrapper goes.
    const int fontsNow = pui::CountGdiObjects().fonts;
    {
        CZorPtr<IZorUiFont> font;
        window_->GetFont(font);
        ASSERT_TRUE(font);
        EXPECT_EQ(HandleOf(font), handle);
        // The description is measured from the handle: the 11-pixel request comes back as a
        // 13-pixel height, weight 400 and the face the session gave it.
        const pui::LOGFONTW log = DescriptionOf(font);
        EXPECT_EQ(log.lfHeight, 13) << "the cell height";
        EXPECT_EQ(log.lfWeight, 400);
        EXPECT_EQ(std::u16string(log.lfFaceName), u"DejaVu Sans");
    }
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsNow) << "the measured font left the handle alive";
    EXPECT_EQ(WindowFontHandle(Handle(window_)), handle);
}

TEST_F(WindowFontTest, SetFontHoldsTheFontWhileTheWindowUsesIt)
{
    const int fontsAtStart = pui::CountGdiObjects().fonts;
    // DialogFont's temporary pointer dies at the end of this statement, so one extra GDI font
    // shows that the window alone holds the handle.
    window_->SetFont(DialogFont().Get());
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsAtStart + 1) << "held by the window alone";
    const pui::HFONT handle = WindowFontHandle(Handle(window_));

    {
        ZorTraceCapture traces;
        // An object that exposes no font is refused with exactly one trace, and the held handle
        // and the count stay as they were.
        window_->SetFont(ZorNew<CNotAFont>().Get());
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_EQ(WindowFontHandle(Handle(window_)), handle) << "an object that is no font changes nothing";
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsAtStart + 1);

    // Null both clears what WM_GETFONT reports and frees the handle, which brings the count back
    // to where it started.
    window_->SetFont(nullptr);
    EXPECT_EQ(WindowFontHandle(Handle(window_)), nullptr) << "no handle of a released font stays behind";
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsAtStart);
}

TEST_F(WindowFontTest, ControlIdsChooseHeadingAndMonospacedFonts)
{
    // The test keeps its own reference so `plain` stays a live handle through the loop; every
    // child starts with it, which tells a kept font from a replaced one.
    const CZorPtr<IZorUiFont> dialogFont = DialogFont();
    window_->SetFont(dialogFont.Get());
    const pui::HFONT plain = HandleOf(dialogFont);
    const pui::HGDIOBJ stock = pui::GetStockObject(pui::SYSTEM_FIXED_FONT);
    enum class Expect { Styled, Stock, KeptWithTrace, KeptQuietly };
    struct Case {
        uint64_t id;
        Expect expect;
        int32_t height;
        int32_t weight;
    };
    // Each row pairs a control id with the font the window is expected to give that control when
    // it is added: a created font of the listed height and weight, the stock fixed font, or the
    // child's own font left in place, with or without one trace.
    const Case cases[] = {
        {61010, Expect::Styled, 20, 500},    {61999, Expect::Styled, 20, 500},
        {62010, Expect::Styled, 18, 300},    {63010, Expect::Styled, 16, 400},
        {65010, Expect::Stock, 0, 0},        {65098, Expect::Stock, 0, 0},
        {64000, Expect::KeptWithTrace, 0, 0}, {65099, Expect::KeptWithTrace, 0, 0},
        {60999, Expect::KeptQuietly, 0, 0},  {65100, Expect::KeptQuietly, 0, 0},
    };
    const auto container = CZorPtr<IZorUiWinContainer>::Query(window_);
    for (const Case& c : cases) {
        // A fresh child for each case, so one case's font choice cannot carry into the next.
        const pui::HWND child = NewChild(plain);
        // Opened just before AddControl so that only traces from adding the control are counted.
        ZorTraceCapture traces;
        container->AddControl(c.id, ZorNew<CZorUiWinControl<>>(child).Get());
        EXPECT_EQ(traces.Count(), c.expect == Expect::KeptWithTrace ? 1u : 0u) << c.id;
        CZorPtr<IZorUiFrame> control;
        window_->GetControl(c.id, control);
        ASSERT_TRUE(control) << c.id;
        CZorPtr<IZorUiFont> font;
        control->GetFont(font);
        ASSERT_TRUE(font) << c.id;
        switch (c.expect) {
        case Expect::Styled: {
            EXPECT_NE(HandleOf(font), plain) << c.id;
            const pui::LOGFONTW log = DescriptionOf(font);
            EXPECT_EQ(log.lfHeight, c.height) << c.id;
            EXPECT_EQ(log.lfWeight, c.weight) << c.id;
            break;
        }
        case Expect::Stock:
            EXPECT_EQ(HandleOf(font), stock) << c.id;
            break;
        case Expect::KeptWithTrace:
        case Expect::KeptQuietly:
            EXPECT_EQ(HandleOf(font), plain) << c.id;
            break;
        }
    }
}

TEST_F(WindowFontTest, StyledControlHoldsItsFontAndMonospaceScalesWithTheDisplay)
{
    window_->SetFont(DialogFont().Get());
    const auto container = CZorPtr<IZorUiWinContainer>::Query(window_);
    // Changes a display setting before the control is added; under it, id 65010, which the id
    // table maps to the stock font, is given a created monospaced font instead.
    uitest::SetIconSpacing(113, 113);
    const int fontsBefore = pui::CountGdiObjects().fonts;
    // The child starts with no font, so the one new GDI font is the one the window made for the
    // control.
    container->AddControl(65010, ZorNew<CZorUiWinControl<>>(NewChild(nullptr)).Get());
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsBefore + 1) << "the control holds the font it was given";

    CZorPtr<IZorUiFrame> control;
    window_->GetControl(65010, control);
    CZorPtr<IZorUiFont> font;
    control->GetFont(font);
    ASSERT_TRUE(font);
    const pui::LOGFONTW log = DescriptionOf(font);
    EXPECT_EQ(std::u16string(log.lfFaceName), u"DejaVu Sans Mono");
    EXPECT_EQ(log.lfHeight, 13) << "the window's height at scale 1.0";
    // Drops the test's wrapper so the control is the font's only holder when it is detached.
    font.Reset();

    // Forgetting the control releases its font.
    container->DetachAll();
    control.Reset();
    EXPECT_EQ(pui::CountGdiObjects().fonts, fontsBefore);
}

TEST_F(WindowFontTest, WindowWithoutAFontLeavesStyledControlsAlone)
{
    const pui::HWND child = NewChild(nullptr);
    ZorTraceCapture traces;
    // Without a window font there is nothing to style from: adding the control traces once and the
    // child keeps its null font.
    CZorPtr<IZorUiWinContainer>::Query(window_)->AddControl(61010, ZorNew<CZorUiWinControl<>>(child).Get());
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_EQ(WindowFontHandle(child), nullptr);

    traces.Clear();
    // A null control is refused with one trace.
    CZorPtr<IZorUiWinContainer>::Query(window_)->AddControl(61011, nullptr);
    EXPECT_EQ(traces.Count(), 1u) << "no control to give a font";
}

} // namespace
