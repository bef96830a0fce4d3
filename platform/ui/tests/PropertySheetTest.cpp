/*
 * Tests wizard-style property sheets: which page each Next, Back, Finish or Cancel leads to,
 * button state, Enter and Tab handling, placement, and sheets that cannot start. Every page uses
 * PageProcedure, which records each WM_NOTIFY as a Seen entry in the SheetScript reached through
 * Script() and answers from that script's map, so a test scripts a page's reply by template id and
 * notification code. The fixture points Script() at its own script_ in SetUp and clears it in
 * TearDown. Run builds the pages, installs a modal dialog hook that hands the sheet to a drive
 * callback, and calls PropertySheetW. The drive callback queues testing::WhenIdle steps that click
 * or press keys each time the sheet's loop goes idle.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogTestSupport.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zor::platform::ui::tests {
namespace {

// Template ids of the three pages; Seen::page and the keys of answers and windows all use these
// ids, and kField is the one edit control on each page.
constexpr std::uint16_t kFirst = 9301;
constexpr std::uint16_t kSecond = 9302;
constexpr std::uint16_t kThird = 9303;
constexpr int kField = 10;

// What the pages saw: template id and notification code, in order.
struct Seen {
    int page;
    std::int32_t code;
    bool operator==(const Seen&) const = default;
};

struct SheetScript {
    std::vector<Seen> seen;
    // The answers the pages give; 0 when none is set.
    std::map<std::pair<int, std::int32_t>, LRESULT> answers;
    // Runs inside a page's notification, before it answers.
    std::function<void(HWND page, int id, std::int32_t code)> during;
    // Template id to page window, filled at WM_INITDIALOG, so it lists only the pages made so far.
    std::map<int, HWND> windows;
};

// Returned by reference so SetUp and TearDown can repoint it; PageProcedure dereferences it
// without checking, so pages must only run while a fixture has set it.
SheetScript*& Script()
{
    static SheetScript* script = nullptr;
    return script;
}

INT_PTR PageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    SheetScript& script = *Script();
    if (message == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        // Run passes MAKEINTRESOURCEW(id) as pszTemplate, so the pointer's value is the template
        // id.
        script.windows[static_cast<int>(reinterpret_cast<std::uintptr_t>(record->pszTemplate))] = page;
        return TRUE;
    }
    if (message != WM_NOTIFY)
        return FALSE;
    // Finds the page's template id by searching windows; a page not seen at WM_INITDIALOG reports
    // 0.
    int id = 0;
    for (const auto& [templateId, window] : script.windows)
        if (window == page)
            id = templateId;
    const std::int32_t code = reinterpret_cast<const NMHDR*>(lParam)->code;
    script.seen.push_back(Seen{id, code});
    // during runs before the answer is stored, so anything it sends happens inside the
    // notification.
    if (script.during)
        script.during(page, id, code);
    const auto answer = script.answers.find({id, code});
    // The answer goes back through DWLP_MSGRESULT, and returning TRUE tells the sheet to use it;
    // unscripted notifications answer 0.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, answer == script.answers.end() ? 0 : answer->second);
    return TRUE;
}

class PropertySheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        Script() = &script_;
        // Each page template is a child dialog holding one visible, tab-stop edit field with id
        // kField.
        for (const std::uint16_t id : {kFirst, kSecond, kThird})
            RegisterTemplate(id, ShellDialog(180, 90, WS_CHILD,
                                             {{u"Edit", u"", kField, 10, 10, 100, 12, WS_VISIBLE | WS_TABSTOP}}));
        // The sheets' owner; Run passes it as hwndParent.
        owner_ = TopLevel(0, 0, 500, 400);
    }
    void TearDown() override
    {
        // The hook captures this and drive, so it must not outlive the fixture.
        SetModalDialogHook(nullptr);
        Script() = nullptr;
        UiTest::TearDown();
    }

    // Runs a sheet of the three pages; `drive` gets the sheet once the start
    // page shows, and its steps run whenever the loop goes idle.
    INT_PTR Run(std::function<void(HWND sheet)> drive, UINT start = 0, std::vector<std::uint16_t> ids = {kFirst, kSecond, kThird})
    {
        std::vector<HPROPSHEETPAGE> pages;
        for (const std::uint16_t id : ids) {
            PROPSHEETPAGEW page;
            page.hInstance = GetModuleHandleW(nullptr);
            page.pszTemplate = MAKEINTRESOURCEW(id);
            page.pfnDlgProc = PageProcedure;
            // One page handle per id, in the order given, so nStartPage indexes ids.
            pages.push_back(CreatePropertySheetPageW(&page));
        }
        PROPSHEETHEADERW header;
        // A wizard with a Finish button, so Back, Next, Finish and Cancel all exist.
        header.dwFlags = PSH_WIZARD | PSH_WIZARDHASFINISH | PSH_NEWWIZARDSTYLE;
        header.hwndParent = owner_;
        header.hInstance = GetModuleHandleW(nullptr);
        header.nPages = static_cast<UINT>(pages.size());
        header.nStartPage = start;
        header.phpage = pages.data();
        // The hook records the sheet and whether the owner was enabled at that moment, then lets
        // drive queue its steps; the tests expect the owner disabled inside the loop.
        SetModalDialogHook([this, drive](HWND sheet) {
            sheet_ = sheet;
            ownerEnabledInLoop_ = IsWindowEnabled(owner_);
            drive(sheet);
        });
        // Returns when the sheet closes: the tests expect 1 after Finish, 0 after Cancel, Escape
        // or destruction, and -1 when the sheet cannot run.
        return PropertySheetW(&header);
    }

    // The template id of the page the sheet shows, 0 for none.
    int ShownPage() const
    {
        // Example: if only kSecond is visible the result is 9302; if kFirst and kThird both are,
        // the first match sets 9301 and the second turns it into -1.
        int shown = 0;
        for (const auto& [id, window] : script_.windows)
            if (IsWindowVisible(window))
                shown = shown == 0 ? id : -1;
        return shown;
    }

    // Shown by its own style, whether or not the sheet shows yet.
    static BOOL Shown(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

    // Clicks at (10, 8) in the button's own coordinates.
    static void ClickButton(HWND sheet, int id) { testing::Click(GetDlgItem(sheet, id), POINT{10, 8}); }

    SheetScript script_;
    HWND owner_ = nullptr;
    HWND sheet_ = nullptr;
    // Starts TRUE, so a sheet whose hook never ran fails the check that the owner was disabled.
    BOOL ownerEnabledInLoop_ = TRUE;
};

TEST_F(PropertySheetTest, TheShownPagesAnswersDecideWhereNextBackAndFinishGo)
{
    struct Case {
        const char* name;
        std::map<std::pair<int, std::int32_t>, LRESULT> answers;
        int press; // the button clicked on the second page
        std::vector<Seen> seen; // after the second page was shown
        int shown;              // 0: the sheet has closed
        INT_PTR result;         // after the test cancels what is still open
    };
    // Each case starts on the second page. In the skip case Next leaves kSecond, kThird answers -1
    // to PSN_SETACTIVE and no page lies beyond it, so the sheet stays on kSecond. In the
    // PSN_WIZBACK case the answer is the template id kThird, so Back moves to the third page.
    const std::vector<Case> cases = {
        {"next goes on", {}, ID_WIZNEXT, {{kSecond, PSN_WIZNEXT}, {kSecond, PSN_KILLACTIVE}, {kThird, PSN_SETACTIVE}}, kThird, 0},
        {"back goes back", {}, ID_WIZBACK, {{kSecond, PSN_WIZBACK}, {kSecond, PSN_KILLACTIVE}, {kFirst, PSN_SETACTIVE}}, kFirst, 0},
        {"PSN_WIZNEXT -1 stays without PSN_KILLACTIVE", {{{kSecond, PSN_WIZNEXT}, -1}}, ID_WIZNEXT, {{kSecond, PSN_WIZNEXT}}, kSecond, 0},
        {"PSN_WIZBACK naming a page goes there",
         {{{kSecond, PSN_WIZBACK}, kThird}},
         ID_WIZBACK,
         {{kSecond, PSN_WIZBACK}, {kSecond, PSN_KILLACTIVE}, {kThird, PSN_SETACTIVE}},
         kThird,
         0},
        {"PSN_KILLACTIVE 1 stays without PSN_SETACTIVE",
         {{{kSecond, PSN_KILLACTIVE}, 1}},
         ID_WIZNEXT,
         {{kSecond, PSN_WIZNEXT}, {kSecond, PSN_KILLACTIVE}},
         kSecond,
         0},
        {"PSN_SETACTIVE naming a page shows that page",
         {{{kThird, PSN_SETACTIVE}, kFirst}},
         ID_WIZNEXT,
         {{kSecond, PSN_WIZNEXT}, {kSecond, PSN_KILLACTIVE}, {kThird, PSN_SETACTIVE}, {kFirst, PSN_SETACTIVE}},
         kFirst,
         0},
        {"PSN_SETACTIVE -1 skips in the direction of travel, none left stays",
         {{{kThird, PSN_SETACTIVE}, -1}},
         ID_WIZNEXT,
         {{kSecond, PSN_WIZNEXT}, {kSecond, PSN_KILLACTIVE}, {kThird, PSN_SETACTIVE}},
         kSecond,
         0},
        {"PSN_WIZFINISH 0 closes", {}, ID_WIZFINISH, {{kSecond, PSN_WIZFINISH}}, 0, 1},
        {"PSN_WIZFINISH non-zero keeps the sheet open", {{{kSecond, PSN_WIZFINISH}, 1}}, ID_WIZFINISH, {{kSecond, PSN_WIZFINISH}}, kSecond, 0},
        {"Cancel", {}, ID_WIZCANCEL, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning keeps Script() pointing at script_ while dropping the previous case's records.
        script_ = SheetScript{};
        script_.answers = c.answers;
        int shown = 0;
        // Start page index 1 is the second page.
        const INT_PTR result = Run(
            [&](HWND sheet) {
                // First idle step: clear what opening recorded, then press the case's button.
                testing::WhenIdle([&, sheet] {
                    script_.seen.clear();
                    ClickButton(sheet, c.press);
                });
                // Second step records the page shown after the press, then cancels; only Finish
                // with answer 0 closes first, giving result 1.
                testing::WhenIdle([&, sheet] {
                    shown = ShownPage();
                    ClickButton(sheet, ID_WIZCANCEL);
                });
            },
            1);
        // A sheet that closed on the click leaves the second step unrun.
        testing::ResetLoopScript();
        const std::vector<Seen> seen = script_.seen;
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result, c.result);
        // However it ended, the sheet is gone, and the owner was disabled while the loop ran and
        // is enabled again now.
        EXPECT_FALSE(IsWindow(sheet_));
        EXPECT_FALSE(ownerEnabledInLoop_);
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

TEST_F(PropertySheetTest, OnlyTheStartPageIsMadeAndAskedWhenTheSheetOpens)
{
    std::vector<Seen> seenAtHook;
    std::map<int, HWND> madeAtHook;
    std::vector<BOOL> buttons;
    // Start page index 2 is kThird; Escape then cancels, so the result is 0.
    const INT_PTR result = Run(
        [&](HWND sheet) {
            // Copied at the hook, before any idle step, to show that opening made only the start
            // page and sent it just PSN_SETACTIVE.
            seenAtHook = script_.seen;
            madeAtHook = script_.windows;
            for (const int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, ID_WIZCANCEL})
                buttons.push_back(IsWindowVisible(GetDlgItem(sheet, id)) && IsWindowEnabled(GetDlgItem(sheet, id)));
            testing::WhenIdle([sheet] { testing::PressKey(sheet, VK_ESCAPE); });
        },
        2);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seenAtHook, (std::vector<Seen>{{kThird, PSN_SETACTIVE}}));
    ASSERT_EQ(madeAtHook.size(), 1u);
    EXPECT_EQ(madeAtHook.begin()->first, kThird);
    EXPECT_EQ(buttons, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE}));
}

TEST_F(PropertySheetTest, TheWizardOpensInTheMiddleOfItsOwner)
{
    SetWindowPos(owner_, nullptr, 120, 80, 700, 500, SWP_NOZORDER);
    RECT sheet{};
    Run([&](HWND shown) {
        GetWindowRect(shown, &sheet);
        testing::WhenIdle([shown] { testing::PressKey(shown, VK_ESCAPE); });
    });
    // The owner spans 120..820 by 80..580, so its centre is (470, 330); integer halving of the
    // sheet's rectangle allows 1 pixel either way.
    EXPECT_LE(std::abs((sheet.left + sheet.right) / 2 - (120 + 700 / 2)), 1);
    EXPECT_LE(std::abs((sheet.top + sheet.bottom) / 2 - (80 + 500 / 2)), 1);
}

TEST_F(PropertySheetTest, AWizardWhosePagesAllRefuseShowsTheStartPageAndStillCancels)
{
    // Every page refuses activation with -1.
    for (const std::uint16_t id : {kFirst, kSecond, kThird})
        script_.answers[{id, PSN_SETACTIVE}] = -1;
    int shown = 0;
    const INT_PTR result = Run([&](HWND sheet) {
        shown = ShownPage();
        testing::WhenIdle([sheet] { ClickButton(sheet, ID_WIZNEXT); });
        testing::WhenIdle([sheet] { ClickButton(sheet, ID_WIZCANCEL); });
    });
    EXPECT_EQ(shown, kFirst);
    EXPECT_EQ(result, 0);
    // At opening all three are tried and the start page kFirst is shown anyway; Next then tries
    // kSecond and kThird, both refuse, and Cancel adds no notification.
    EXPECT_EQ(script_.seen, (std::vector<Seen>{{kFirst, PSN_SETACTIVE},
                                               {kSecond, PSN_SETACTIVE},
                                               {kThird, PSN_SETACTIVE},
                                               {kFirst, PSN_WIZNEXT},
                                               {kFirst, PSN_KILLACTIVE},
                                               {kSecond, PSN_SETACTIVE},
                                               {kThird, PSN_SETACTIVE}}));
}

TEST_F(PropertySheetTest, EnterPressesNextOrFinishWhenNextIsHiddenOrDisabled)
{
    struct Case {
        const char* name;
        LPARAM enabled;  // PSM_SETWIZBUTTONS
        WPARAM shown;    // PSM_SHOWWIZBUTTONS over every button
        std::int32_t expected; // the notification Enter sends, 0 for none
    };
    const std::vector<Case> cases = {
        {"Next enabled", PSWIZB_NEXT | PSWIZB_FINISH, 0x17, PSN_WIZNEXT},
        {"Next disabled", PSWIZB_FINISH, 0x17, PSN_WIZFINISH},
        {"Next hidden", PSWIZB_NEXT | PSWIZB_FINISH, PSWIZB_BACK | PSWIZB_FINISH | PSWIZB_CANCEL, PSN_WIZFINISH},
        {"Next and Finish unusable", PSWIZB_BACK | PSWIZB_DISABLEDFINISH, 0x17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_ = SheetScript{};
        // Next answers -1 and Finish non-zero, so after Enter the page stays and the sheet stays
        // open, leaving only the recorded notification to check.
        script_.answers[{kFirst, PSN_WIZNEXT}] = -1;
        script_.answers[{kFirst, PSN_WIZFINISH}] = 1;
        std::vector<Seen> seen;
        Run([&](HWND sheet) {
            // The buttons are set inside the hook, before the first idle step presses Enter.
            SendMessageW(sheet, PSM_SETWIZBUTTONS, 0, c.enabled);
            SendMessageW(sheet, PSM_SHOWWIZBUTTONS, c.shown, 0x17);
            testing::WhenIdle([&, sheet] {
                // Enter is pressed while focus is in the start page's edit field.
                EXPECT_EQ(GetFocus(), GetDlgItem(script_.windows[kFirst], kField));
                script_.seen.clear();
                testing::PressKey(sheet, VK_RETURN);
            });
            testing::WhenIdle([&, sheet] {
                seen = script_.seen;
                PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            });
        });
        // In the last case Next is disabled and Finish is disabled, so Enter sends nothing.
        if (c.expected == 0)
            EXPECT_TRUE(seen.empty());
        else
            EXPECT_EQ(seen, (std::vector<Seen>{{kFirst, c.expected}}));
    }
}

TEST_F(PropertySheetTest, TabMovesFromTheShownPagesFieldsOverTheButtonsAndBack)
{
    std::vector<int> focused;
    Run([&](HWND sheet) {
        // Starts on the first page, then Next moves to the second.
        testing::WhenIdle([sheet] { ClickButton(sheet, ID_WIZNEXT); });
        // Each of five steps records the focused control's id before tabbing: the field, then
        // Back, Next, Finish and Cancel.
        for (int i = 0; i < 5; ++i)
            testing::WhenIdle([&focused, sheet] {
                focused.push_back(GetDlgCtrlID(GetFocus()));
                testing::PressKey(sheet, VK_TAB);
            });
        // Both pages' fields share id kField, so the wrap-around is checked by window, not by id.
        testing::WhenIdle([&, sheet] {
            focused.push_back(GetFocus() == GetDlgItem(script_.windows[kSecond], kField) ? kSecond : 0);
            testing::PressKey(sheet, VK_ESCAPE);
        });
    });
    EXPECT_EQ(focused, (std::vector<int>{kField, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, ID_WIZCANCEL, kSecond}))
        << "the hidden first page takes no part";
}

TEST_F(PropertySheetTest, ButtonMessagesActAfterTheNotificationThatSentThemReturned)
{
    struct Buttons {
        BOOL backEnabled, nextEnabled, finishEnabled, backShown, cancelShown;
    };
    std::vector<Buttons> states;
    const auto take = [&states](HWND sheet) {
        states.push_back({IsWindowEnabled(GetDlgItem(sheet, ID_WIZBACK)), IsWindowEnabled(GetDlgItem(sheet, ID_WIZNEXT)),
                          IsWindowEnabled(GetDlgItem(sheet, ID_WIZFINISH)), Shown(GetDlgItem(sheet, ID_WIZBACK)),
                          Shown(GetDlgItem(sheet, ID_WIZCANCEL))});
    };
    bool pressed = false;
    // At opening kFirst's PSN_SETACTIVE changes the buttons, and take inside the notification
    // still sees the old state. kSecond's PSN_SETACTIVE sends one PSM_PRESSBUTTON, which pressed
    // limits to once.
    script_.during = [&](HWND page, int id, std::int32_t code) {
        const HWND sheet = GetAncestor(page, GA_PARENT);
        if (id == kFirst && code == PSN_SETACTIVE) {
            // Enables only Next with Finish disabled, then hides Back and Cancel.
            SendMessageW(sheet, PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
            SendMessageW(sheet, PSM_SHOWWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_CANCEL);
            take(sheet); // not yet
        }
        if (id == kSecond && code == PSN_SETACTIVE && !pressed) {
            pressed = true;
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        }
    };
    int shown = 0;
    // First idle step: the changes are now in force; pressing Next moves to kSecond, whose own
    // press then moves on to kThird.
    const INT_PTR result = Run([&](HWND sheet) {
        testing::WhenIdle([&, sheet] {
            take(sheet);
            script_.seen.clear();
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        });
        testing::WhenIdle([&, sheet] {
            shown = ShownPage();
            // Finish: kThird answers 0, so the sheet closes with 1.
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        });
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(states.size(), 2u);
    // states[0] was taken inside the notification, before any change applied.
    EXPECT_TRUE(states[0].backEnabled && states[0].finishEnabled && states[0].backShown && states[0].cancelShown);
    EXPECT_FALSE(states[1].backEnabled);
    EXPECT_TRUE(states[1].nextEnabled);
    EXPECT_FALSE(states[1].finishEnabled);
    EXPECT_FALSE(states[1].backShown);
    EXPECT_FALSE(states[1].cancelShown);
    // The press from the second page's activation came after it was shown,
    // not in the middle of showing it.
    EXPECT_EQ(shown, kThird);
    EXPECT_EQ(script_.seen, (std::vector<Seen>{{kFirst, PSN_WIZNEXT},
                                               {kFirst, PSN_KILLACTIVE},
                                               {kSecond, PSN_SETACTIVE},
                                               {kSecond, PSN_WIZNEXT},
                                               {kSecond, PSN_KILLACTIVE},
                                               {kThird, PSN_SETACTIVE},
                                               {kThird, PSN_WIZFINISH}}));
}

TEST_F(PropertySheetTest, DestroyingTheSheetEndsItWithZeroAndPagesLiveUntilThen)
{
    HWND first = nullptr;
    const INT_PTR result = Run([&](HWND sheet) {
        testing::WhenIdle([sheet] { ClickButton(sheet, ID_WIZNEXT); });
        testing::WhenIdle([&, sheet] {
            // After Next, the first page still exists but is hidden.
            first = script_.windows[kFirst];
            EXPECT_TRUE(IsWindow(first)) << "a page left stays";
            EXPECT_FALSE(IsWindowVisible(first));
            // Destroying the sheet ends PropertySheetW with 0 and takes its pages with it.
            DestroyWindow(sheet);
        });
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(PropertySheetTest, SheetsThatCannotRunAnswerMinusOne)
{
    PROPSHEETPAGEW missing;
    missing.hInstance = GetModuleHandleW(nullptr);
    missing.pszTemplate = MAKEINTRESOURCEW(9399);
    missing.pfnDlgProc = PageProcedure;
    // No template 9399 is registered, so no page handle is made.
    EXPECT_EQ(CreatePropertySheetPageW(&missing), nullptr);

    // Any sheet below that reaches its loop fails the test.
    SetModalDialogHook([](HWND) { ADD_FAILURE() << "no loop for a sheet that cannot run"; });
    PROPSHEETHEADERW empty;
    empty.dwFlags = PSH_WIZARD;
    EXPECT_EQ(PropertySheetW(&empty), -1);

    // The template exists but its control names an unregistered class, so the page handle is made
    // while the page window cannot be.
    static const char16_t* const broken =
        RegisterTemplate(9304, ShellDialog(100, 50, WS_CHILD, {{u"NoSuchClass", u"", 10, 4, 4, 60, 12, WS_VISIBLE}}));
    PROPSHEETPAGEW page;
    page.hInstance = GetModuleHandleW(nullptr);
    page.pszTemplate = broken;
    page.pfnDlgProc = PageProcedure;
    HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
    ASSERT_NE(handle, nullptr);
    PROPSHEETHEADERW header;
    header.dwFlags = PSH_WIZARD;
    header.nPages = 1;
    header.phpage = &handle;
    EXPECT_EQ(PropertySheetW(&header), -1) << "the start page cannot be made";
}

} // namespace
} // namespace zor::platform::ui::tests
