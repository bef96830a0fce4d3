/*
 * Tests the wizard runner and the control that pages use to drive it. Each test builds a
 * CTestWizard of CTestPage objects over dialog templates registered by the fixture, then calls
 * Run, which installs a modal dialog hook. When the property sheet opens, the hook hands its
 * handle to a drive function that queues steps with uitest::WhenIdle. Those steps click buttons,
 * press keys or call the wizard control, note what is shown, and close the sheet. The events the
 * wizard callback recorded and the traces captured around the run are then checked.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Wizard/WizardControl.h"
#include "ui/Frame/Control/Wizard/WizardInterfaces.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Template ids of the three pages most tests use; events record them in decimal, as in "activated
// 7951".
constexpr uint64_t kFirst = 7951;
constexpr uint64_t kSecond = 7952;
constexpr uint64_t kThird = 7953;
// Templates of a wizard with one page too many.
constexpr uint64_t kManyFirst = 7960;
// Page count of that wizard; its test expects one page fewer to be activated.
constexpr int kManyPages = 21;

// Registers a child dialog template holding one tab-stop edit control of id 100; a failed
// ASSERT_TRUE here returns only from this helper, but the test is still marked failed.
void AddPageTemplate(uint64_t id)
{
    ASSERT_TRUE(AddTestDialog(static_cast<uint16_t>(id), pui::WS_CHILD,
                              {{u"EDIT", u"", 100, 10, 10, 80, 12, pui::WS_VISIBLE | pui::WS_TABSTOP, 0}}, 200, 90));
}

// Page callback whose answers the tests set through the public fields; it keeps the page's window
// from OnAttach until OnDetach, so Window and Object give null outside that span.
class CTestPage final : public CZorBaseImpl<CZorObject, IZorUiWizardPageCallback> {
public:
    explicit CTestPage(uint64_t id) : id_(id) {}

    bool canActivate = true;
    bool canLeave = true;
    std::function<void(IZorUiWindow*)> onCreate;

    uint64_t GetTemplateId() override { return id_; }
    void OnAttach(IZorUiWindow* window) override { window_.Assign(window); }
    // Runs the test's hook with the window from OnAttach, so the hook can reach the page's
    // controls.
    void OnCreate() override
    {
        if (onCreate)
            onCreate(window_.Get());
    }
    void OnDetach() override { window_.Reset(); }
    bool CanActivate(IZorUiWizardControl*) override { return canActivate; }
    bool CanLeave(IZorUiWizardControl*) override { return canLeave; }

    // The page's native handle, or null when no window is attached or the window is not a native
    // frame.
    pui::HWND Window() const
    {
        auto frame = CZorPtr<IZorUiWinFrame>::Query(window_);
        return frame ? frame->GetHwnd() : nullptr;
    }
    IZorUiWindow* Object() const { return window_.Get(); }

private:
    const uint64_t id_;
    CZorPtr<IZorUiWindow> window_;
};

// Wizard callback that answers page questions from its maps and records activations and finishes
// as the strings the tests compare.
class CTestWizard final : public CZorBaseImpl<CZorObject, IZorUiWizardCallback> {
public:
    uint64_t start = kFirst;
    // GetNextPage and GetPreviousPage answer true with these; pages without
    // an entry get the defaults.
    std::map<uint64_t, uint64_t> next;
    std::map<uint64_t, uint64_t> previous;
    std::vector<std::string> events;
    std::function<void(IZorUiWizardControl*, uint64_t)> onActivated;

    uint64_t GetStartPage() override { return start; }
    // A map entry wins over the base class's answer; the case table uses an entry of 0 to ask for
    // the following page.
    bool GetNextPage(IZorUiWizardControl* control, uint64_t current, uint64_t& out) override
    {
        const auto found = next.find(current);
        if (found == next.end())
            return IZorUiWizardCallback::GetNextPage(control, current, out);
        out = found->second;
        return true;
    }
    bool GetPreviousPage(IZorUiWizardControl* control, uint64_t current, uint64_t& out) override
    {
        const auto found = previous.find(current);
        if (found == previous.end())
            return IZorUiWizardCallback::GetPreviousPage(control, current, out);
        out = found->second;
        return true;
    }
    void OnFinish(IZorUiWizardControl*, uint64_t current) override { events.push_back("finish " + std::to_string(current)); }
    // Records the activation before running onActivated, so a handler that moves on still leaves
    // this page's event first.
    void OnPageActivated(IZorUiWizardControl* control, uint64_t id) override
    {
        events.push_back("activated " + std::to_string(id));
        if (onActivated)
            onActivated(control, id);
    }
};

class WizardTest : public UiSessionTest {
protected:
    // Registers the three templates for every test and creates the window the wizards are owned
    // by.
    WizardTest()
    {
        for (const uint64_t id : {kFirst, kSecond, kThird})
            AddPageTemplate(id);
        owner_ = NewWindow(ownerCallback_.Get(), 500, 400);
    }
    ~WizardTest() override
    {
        pui::SetModalDialogHook(nullptr);
        if (owner_)
            owner_->Destroy();
        uitest::RunUntilIdle();
    }

    // A wizard of the three test pages.
    CZorPtr<CTestWizard> ThreePages()
    {
        auto wizard = ZorNew<CTestWizard>();
        for (const uint64_t id : {kFirst, kSecond, kThird}) {
            // Replaces any page stored under the same id, so pages_ holds the pages of the latest
            // wizard for tests to adjust and inspect.
            pages_[id] = ZorNew<CTestPage>(id);
            wizard->AddPage(pages_[id].Get());
        }
        return wizard;
    }

    bool Run(CTestWizard* wizard, std::function<void(pui::HWND sheet)> drive)
    {
        // Runs when the sheet opens: it records the handle for later checks and lets drive queue
        // the idle steps that operate the sheet.
        pui::SetModalDialogHook([this, drive](pui::HWND sheet) {
            sheet_ = sheet;
            drive(sheet);
        });
        ZorUiWizardRecord record;
        record.owner = owner_;
        record.callback.Assign(wizard);
        // In these tests the queued steps close the sheet, after which the runner's answer is
        // returned.
        const bool ran = ZorUiRunWizard(record);
        pui::SetModalDialogHook(nullptr);
        // A sheet that closed early leaves later steps unrun.
        uitest::ResetLoopScript();
        return ran;
    }

    // The template id of the one page shown, 0 for none.
    uint64_t ShownPage() const
    {
        // A page counts when it has a visible window; the first sets its id and any later one sets
        // 1, which no page id equals, so two shown pages fail every comparison.
        uint64_t shown = 0;
        for (const auto& [id, page] : pages_)
            if (page->Window() && pui::IsWindowVisible(page->Window()))
                shown = shown == 0 ? id : 1;
        return shown;
    }

    // Clicks at 10, 8 inside the button found by its dialog id on the sheet.
    static void Click(pui::HWND sheet, int button) { uitest::Click(pui::GetDlgItem(sheet, button), pui::POINT{10, 8}); }

    // Shown and enabled, Back, Next, Finish, Cancel, by their own styles.
    static std::string Buttons(pui::HWND sheet)
    {
        std::string state;
        for (const int id : {pui::ID_WIZBACK, pui::ID_WIZNEXT, pui::ID_WIZFINISH, pui::ID_WIZCANCEL}) {
            const pui::HWND button = pui::GetDlgItem(sheet, id);
            // Reads WS_VISIBLE from the style instead of IsWindowVisible, whose answer would also
            // depend on the sheet's parents being visible.
            const bool shown = (pui::GetWindowLongPtrW(button, pui::GWL_STYLE) & pui::WS_VISIBLE) != 0;
            state += !shown ? '-' : pui::IsWindowEnabled(button) ? 'E' : 'd';
        }
        return state;
    }

    CZorPtr<CRecordingCallback> ownerCallback_ = ZorNew<CRecordingCallback>();
    CZorPtr<IZorUiWindow> owner_;
    std::map<uint64_t, CZorPtr<CTestPage>> pages_;
    // Set by Run's hook and kept after the run, so tests can check that the sheet window is gone.
    pui::HWND sheet_ = nullptr;
};

TEST_F(WizardTest, NextAndBackFollowTheWizardsAnswersAndThePagesConsent)
{
    // Each case names a setup, the start page, the buttons clicked in order, the page expected
    // shown afterwards and whether any trace is expected; the last case starts from an
    // unregistered id.
    struct Case {
        const char* name;
        std::function<void(CTestWizard&, std::map<uint64_t, CZorPtr<CTestPage>>&)> arrange;
        uint64_t start;
        std::vector<int> clicks;
        uint64_t shown;
        bool traced = false;
    };
    const std::vector<Case> cases = {
        {"a page named by GetNextPage", [](CTestWizard& w, auto&) { w.next[kFirst] = kThird; }, kFirst,
         {pui::ID_WIZNEXT}, kThird},
        {"the default GetNextPage stays", [](CTestWizard&, auto&) {}, kFirst, {pui::ID_WIZNEXT}, kFirst},
        {"true with 0 goes to the following page", [](CTestWizard& w, auto&) { w.next[kFirst] = 0; }, kFirst,
         {pui::ID_WIZNEXT}, kSecond},
        {"CanLeave false keeps the page on Next and on Back",
         [](CTestWizard& w, auto& pages) {
             w.next[kSecond] = 0;
             w.previous[kSecond] = 0;
             pages[kSecond]->canLeave = false;
         },
         kSecond, {pui::ID_WIZNEXT, pui::ID_WIZBACK}, kSecond},
        {"CanActivate false is skipped going forward",
         [](CTestWizard& w, auto& pages) {
             w.next[kFirst] = 0;
             pages[kSecond]->canActivate = false;
         },
         kFirst, {pui::ID_WIZNEXT}, kThird},
        {"and going back",
         [](CTestWizard& w, auto& pages) {
             w.previous[kThird] = 0;
             pages[kSecond]->canActivate = false;
         },
         kThird, {pui::ID_WIZBACK}, kFirst},
        {"a start page missing from the registry starts the first", [](CTestWizard& w, auto&) { w.start = 7999; },
         7999, {}, kFirst, true},
    };
    // Every case starts from fresh pages and a fresh trace capture; pages_ is cleared at the end
    // so the next ThreePages builds a new set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZorTraceCapture traces;
        auto wizard = ThreePages();
        c.arrange(*wizard, pages_);
        wizard->start = c.start;
        uint64_t shown = 0;
        const bool ran = Run(wizard.Get(), [&](pui::HWND sheet) {
            // Each click is its own idle step, so the sheet handles one click fully before the
            // next; the final step reads the shown page and cancels.
            for (const int button : c.clicks)
                uitest::WhenIdle([sheet, button] { Click(sheet, button); });
            uitest::WhenIdle([&, sheet] {
                shown = ShownPage();
                Click(sheet, pui::ID_WIZCANCEL);
            });
        });
        EXPECT_TRUE(ran) << "a cancelled wizard ran all the same";
        EXPECT_EQ(shown, c.shown);
        // sheet_ holds this case's handle from the hook, and that window must be gone once the run
        // returns.
        EXPECT_FALSE(pui::IsWindow(sheet_));
        pages_.clear();
        EXPECT_EQ(traces.Count() != 0, c.traced);
    }
}

TEST_F(WizardTest, FinishCallsOnFinishAndTheRunAnswersTrue)
{
    auto wizard = ThreePages();
    // A second wizard with one page, started from inside the first run while the first sheet is
    // still open.
    auto second = ZorNew<CTestWizard>();
    second->AddPage(ZorNew<CTestPage>(kSecond).Get());
    bool nestedRan = true;
    size_t nestedTraces = 0;
    const bool ran = Run(wizard.Get(), [&](pui::HWND sheet) {
        uitest::WhenIdle([&, sheet] {
            ZorTraceCapture traces;
            ZorUiWizardRecord record;
            record.owner = owner_;
            record.callback = second;
            // The runner allows one wizard at a time, so the nested call returns false with one
            // trace and the outer sheet is still there to be finished.
            nestedRan = ZorUiRunWizard(record);
            nestedTraces = traces.Count();
            Click(sheet, pui::ID_WIZFINISH);
        });
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(nestedRan) << "one wizard at a time";
    EXPECT_EQ(nestedTraces, 1u);
    // Finish on the first page calls OnFinish with that page, and no other page was activated
    // before it.
    EXPECT_EQ(wizard->events, (std::vector<std::string>{"activated 7951", "finish 7951"}));
    EXPECT_FALSE(pui::IsWindow(sheet_));
}

TEST_F(WizardTest, TheWizardControlOfAShownPageDrivesTheSheet)
{
    auto wizard = ThreePages();
    wizard->next[kFirst] = 0;
    wizard->next[kSecond] = 0;
    // The second page moves on by itself once it is shown, as a click would.
    wizard->onActivated = [](IZorUiWizardControl* control, uint64_t id) {
        if (id == kSecond)
            control->PressNext();
    };
    CZorPtr<IZorUiWizardControl> registered;
    // Kept so the last step can end the wizard through it after the first page is no longer shown.
    pages_[kFirst]->onCreate = [&registered](IZorUiWindow* window) {
        CZorPtr<IZorUiFrame> control;
        window->GetControl(ZorUiWizardControlId, control);
        registered = CZorPtr<IZorUiWizardControl>::Query(control);
    };
    uint64_t shown = 0;
    pui::HWND controlWindow = nullptr;
    const bool ran = Run(wizard.Get(), [&](pui::HWND sheet) {
        uitest::WhenIdle([&, sheet] {
            CZorPtr<IZorUiFrame> control;
            // Looks the control up on the first page's window and keeps its native handle, which
            // is later compared with the sheet.
            pages_[kFirst]->Object()->GetControl(ZorUiWizardControlId, control);
            if (auto frame = CZorPtr<IZorUiWinFrame>::Query(control))
                controlWindow = frame->GetHwnd();
            // Next goes to the second page, whose activation presses Next again, so the third page
            // is shown before the next step runs.
            Click(sheet, pui::ID_WIZNEXT);
        });
        uitest::WhenIdle([&] {
            shown = ShownPage();
            registered->Destroy();
        });
    });
    EXPECT_TRUE(ran);
    ASSERT_TRUE(registered) << "registered before the page's OnCreate";
    EXPECT_EQ(controlWindow, sheet_) << "the control's window is the sheet";
    EXPECT_EQ(shown, kThird);
    EXPECT_EQ(wizard->events, (std::vector<std::string>{"activated 7951", "activated 7952", "activated 7953"}));
    EXPECT_FALSE(pui::IsWindow(sheet_)) << "Destroy ended the wizard";
}

TEST_F(WizardTest, AWizardWhoseEveryPageRefusesStillEndsOnCancel)
{
    auto wizard = ThreePages();
    // With every page refusing, Next from the first page finds no page to activate and the first
    // stays shown.
    wizard->next[kFirst] = 0;
    for (auto& [id, page] : pages_)
        page->canActivate = false;
    uint64_t shown = 0;
    const bool ran = Run(wizard.Get(), [&](pui::HWND sheet) {
        uitest::WhenIdle([sheet] { Click(sheet, pui::ID_WIZNEXT); });
        uitest::WhenIdle([&, sheet] {
            shown = ShownPage();
            // Escape closes the sheet just as Cancel does, even in this state.
            uitest::PressKey(sheet, pui::VK_ESCAPE);
        });
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shown, kFirst);
    EXPECT_EQ(std::count(wizard->events.begin(), wizard->events.end(), "activated 7951"), 1);
    EXPECT_EQ(std::count(wizard->events.begin(), wizard->events.end(), "activated 7953"), 2);
}

TEST_F(WizardTest, TwentyOnePagesRunWithTwentyAfterATrace)
{
    auto wizard = ZorNew<CTestWizard>();
    wizard->start = kManyFirst;
    // Registers 21 templates from kManyFirst on, each added as a page whose next answer is 0, the
    // following page.
    for (int i = 0; i < kManyPages; ++i) {
        const uint64_t id = kManyFirst + static_cast<uint64_t>(i);
        AddPageTemplate(id);
        pages_[id] = ZorNew<CTestPage>(id);
        wizard->AddPage(pages_[id].Get());
        wizard->next[id] = 0;
    }
    ZorTraceCapture traces;
    // One Next click per page and then Cancel, each as its own idle step.
    const bool ran = Run(wizard.Get(), [](pui::HWND sheet) {
        for (int i = 0; i < kManyPages; ++i)
            uitest::WhenIdle([sheet] { Click(sheet, pui::ID_WIZNEXT); });
        uitest::WhenIdle([sheet] { Click(sheet, pui::ID_WIZCANCEL); });
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(wizard->events.size(), 20u) << "every page made it but one";
    EXPECT_GE(traces.Count(), 1u);
}

TEST_F(WizardTest, RunsWithoutPagesOrOwnerAnswerFalseWithATrace)
{
    // Any sheet that opens in these cases fails the test, because each run must be refused before
    // a sheet is shown.
    pui::SetModalDialogHook([](pui::HWND) { ADD_FAILURE() << "no sheet"; });
    auto empty = ZorNew<CTestWizard>();
    auto wizard = ThreePages();
    struct Case {
        const char* name;
        IZorUiWizardCallback* callback;
        bool withOwner;
    };
    // Three refusals: no callback, a wizard with no pages, and a wizard with pages but no owner;
    // each answers false with exactly one trace.
    for (const Case& c : {Case{"no callback", nullptr, true}, Case{"no registry", empty.Get(), true},
                          Case{"no owner", wizard.Get(), false}}) {
        SCOPED_TRACE(c.name);
        ZorTraceCapture traces;
        ZorUiWizardRecord record;
        if (c.withOwner)
            record.owner = owner_;
        record.callback.Assign(c.callback);
        EXPECT_FALSE(ZorUiRunWizard(record));
        EXPECT_EQ(traces.Count(), 1u);
    }

    ZorTraceCapture traces;
    CZorPtr<IZorUiPanelCallback> page;
    // A registered id gives back the same page object; an unknown id empties the pointer and
    // traces once.
    wizard->GetPage(kSecond, page);
    EXPECT_EQ(page.Get(), static_cast<IZorUiPanelCallback*>(pages_[kSecond].Get()));
    wizard->GetPage(7999, page);
    EXPECT_FALSE(page);
    EXPECT_EQ(traces.Count(), 1u);
    // Registering a page again replaces it with a trace.
    auto again = ZorNew<CTestPage>(kSecond);
    wizard->AddPage(again.Get());
    wizard->GetPage(kSecond, page);
    EXPECT_EQ(page.Get(), static_cast<IZorUiPanelCallback*>(again.Get()));
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(WizardTest, ButtonOperationsShowAndEnableTheSheetsButtons)
{
    struct Case {
        const char* name;
        std::function<void(IZorUiWizardControl*)> act;
        std::string buttons; // Back, Next, Finish, Cancel: E enabled, d disabled, - hidden
    };
    // Expected strings read Back, Next, Finish, Cancel in that order; where a case first sets
    // other buttons, the call under test is shown to leave some of them alone.
    const std::vector<Case> cases = {
        {"SetButtons(14, 8)", [](IZorUiWizardControl* c) { c->SetButtons(14, 8); }, "EEdE"},
        {"SetButtonsFinishOnly", [](IZorUiWizardControl* c) { c->SetButtonsFinishOnly(); }, "--E-"},
        {"SetButtonsNextCancel leaves Cancel as it was",
         [](IZorUiWizardControl* c) {
             c->SetButtons(14, 0);
             c->ShowCancel(false);
             c->SetButtonsNextCancel();
         },
         "-E--"},
        {"SetButtonsBackNextCancel", [](IZorUiWizardControl* c) { c->SetButtonsBackNextCancel(); }, "EE-E"},
        {"EnableNext and EnableBack over a hidden Finish",
         [](IZorUiWizardControl* c) {
             c->ShowFinish(false);
             c->EnableBack(true);
             c->EnableNext(true);
             c->EnableBack(false);
         },
         "dE-E"},
        {"EnableFinish over a shown Finish",
         [](IZorUiWizardControl* c) {
             c->ShowFinish(true);
             c->EnableFinish(true);
         },
         "ddEE"},
        {"ShowNext and ShowBack", [](IZorUiWizardControl* c) {
             c->ShowNext(false);
             c->ShowBack(false);
         },
         "--EE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wizard = ThreePages();
        std::string buttons;
        // The run's answer is not checked here; the first idle step acts on the control and the
        // second reads the buttons, so the sheet has processed the changes before Escape closes
        // it.
        Run(wizard.Get(), [&](pui::HWND sheet) {
            uitest::WhenIdle([&] {
                CZorPtr<IZorUiFrame> control;
                pages_[kFirst]->Object()->GetControl(ZorUiWizardControlId, control);
                auto wizardControl = CZorPtr<IZorUiWizardControl>::Query(control);
                ASSERT_TRUE(wizardControl);
                c.act(wizardControl.Get());
            });
            uitest::WhenIdle([&, sheet] {
                buttons = Buttons(sheet);
                uitest::PressKey(sheet, pui::VK_ESCAPE);
            });
        });
        EXPECT_EQ(buttons, c.buttons);
        pages_.clear();
    }
}

TEST_F(WizardTest, ADisabledFinishCaptionIsLighterThanAnEnabledNext)
{
    auto wizard = ThreePages();
    int nextDark = 0;
    int finishDark = 0;
    Run(wizard.Get(), [&](pui::HWND sheet) {
        uitest::WhenIdle([&] {
            CZorPtr<IZorUiFrame> control;
            pages_[kFirst]->Object()->GetControl(ZorUiWizardControlId, control);
            // Same arguments as the first button case, which leaves Next enabled and Finish shown
            // but disabled.
            CZorPtr<IZorUiWizardControl>::Query(control)->SetButtons(14, 8);
        });
        uitest::WhenIdle([&, sheet] {
            // Captures the sheet's pixels and saves them under a name so they can be inspected.
            const uitest::Snapshot shot(sheet);
            shot.Save("wizard-buttons");
            // Turns a button's screen rectangle into sheet client coordinates and insets it by 4
            // pixels on each side: a screen left of 300 with the client origin at 100 gives a box
            // starting at 204.
            const auto box = [sheet](int id) {
                pui::RECT rect;
                pui::GetWindowRect(pui::GetDlgItem(sheet, id), &rect);
                pui::POINT origin{0, 0};
                pui::ClientToScreen(sheet, &origin);
                // Inside the button's frame, where only the caption draws.
                return pui::RECT{rect.left - origin.x + 4, rect.top - origin.y + 4, rect.right - origin.x - 4,
                                 rect.bottom - origin.y - 4};
            };
            nextDark = shot.CountDark(box(pui::ID_WIZNEXT));
            finishDark = shot.CountDark(box(pui::ID_WIZFINISH));
            Click(sheet, pui::ID_WIZCANCEL);
        });
    });
    EXPECT_GT(nextDark, 10) << "the enabled caption draws dark";
    EXPECT_LT(finishDark, nextDark / 4);
}

} // namespace
