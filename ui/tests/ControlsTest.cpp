/*
 * Checks how a panel built from a dialog template wraps its items as edit, text and button
 * controls, and how those wrappers behave. The areas covered are number parsing, selection,
 * creating and attaching controls, button kinds, check states and radio runs, and the edit and
 * command notifications that reach the fixture's callback. The fixture constructor builds a fresh
 * panel from one shared template for each test. Items are reached by control id through the base's
 * Control and Item helpers. Failure paths are checked by counting the traces that ZorTraceCapture
 * records while it lives.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Button/AutoRadio/AutoRadioGroup.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr uint16_t kControlsTemplate = 7801;
constexpr uint64_t kPanelId = 102;
constexpr int kEdit = 201;
constexpr int kReadOnlyEdit = 202;
constexpr int kLabel = 204;
constexpr int kRichEdit = 205;
// An item with id -1; the first test expects it to stay unwrapped.
constexpr int kLooseLabel = -1;
// The three radios take consecutive ids 301, 302 and 303, so a run of three starting here covers
// exactly them.
constexpr int kFirstRadio = 301;
constexpr int kThreeState = 304;
constexpr int kCheckBox = 305;
constexpr int kPush = 306;
constexpr int kGroupBox = 307;
// Style shared by the items that can take keyboard focus.
constexpr pui::DWORD kItem = pui::WS_VISIBLE | pui::WS_TABSTOP;

// ASSERT_TRUE needs its function to return void, so it sits in this helper; a failure ends only
// the helper, not the fixture constructor that calls it.
void AddControlsTemplate()
{
    // Each item gives class, caption, id, position, size and style. Only the first radio has
    // WS_TABSTOP.
    ASSERT_TRUE(AddTestDialog(kControlsTemplate, pui::WS_CHILD,
                              {
                                  {u"EDIT", u"", kEdit, 5, 5, 80, 12, kItem, 0},
                                  {u"EDIT", u"locked", kReadOnlyEdit, 90, 5, 80, 12, kItem | pui::ES_READONLY, 0},
                                  {u"STATIC", u"Label", kLabel, 5, 20, 60, 10, pui::WS_VISIBLE, 0},
                                  {u"STATIC", u"Loose", kLooseLabel, 70, 20, 60, 10, pui::WS_VISIBLE, 0},
                                  {u"RichEdit20W", u"", kRichEdit, 5, 35, 80, 24, kItem, 0},
                                  {u"BUTTON", u"One", kFirstRadio, 5, 62, 40, 10, kItem | pui::BS_AUTORADIOBUTTON, 0},
                                  {u"BUTTON", u"Two", kFirstRadio + 1, 50, 62, 40, 10, pui::WS_VISIBLE | pui::BS_AUTORADIOBUTTON, 0},
                                  {u"BUTTON", u"Three", kFirstRadio + 2, 95, 62, 40, 10, pui::WS_VISIBLE | pui::BS_AUTORADIOBUTTON, 0},
                                  {u"BUTTON", u"Maybe", kThreeState, 5, 75, 50, 10, kItem | pui::BS_AUTO3STATE, 0},
                                  {u"BUTTON", u"Check", kCheckBox, 60, 75, 50, 10, kItem | pui::BS_AUTOCHECKBOX, 0},
                                  {u"BUTTON", u"Push", kPush, 5, 90, 40, 14, kItem | pui::BS_PUSHBUTTON, 0},
                                  {u"BUTTON", u"Group", kGroupBox, 120, 75, 70, 30, pui::WS_VISIBLE | pui::BS_GROUPBOX, 0},
                              }));
}

// Fixture that owns one panel, made from the controls template and registered in the base's parent
// under kPanelId.
class ControlsTest : public PanelTest {
protected:
    // Runs in the constructor rather than SetUp, so a failed template registration is recorded but
    // construction goes on to MakePanel.
    ControlsTest()
    {
        AddControlsTemplate();
        panel_ = MakePanel(kControlsTemplate, kPanelId);
    }
    // Drops the fixture's reference to the panel before the PanelTest base is destroyed.
    ~ControlsTest() override { panel_.Reset(); }

    // Fills in only the parent and the id; tests add rectangle, text or style flags as each case
    // needs.
    ZorUiTextControlParams Params(int id) const
    {
        ZorUiTextControlParams params;
        params.parent = panel_;
        params.controlId = id;
        return params;
    }

    // Copies the view into an owned string so comparisons do not depend on the IZorString staying
    // alive.
    static std::u16string Text(const CZorPtr<IZorString>& text) { return std::u16string(XZorString::View(text)); }

    CZorPtr<IZorUiPanelControl> panel_;
};

// Each row maps an item id to the class id its wrapper must report. A class id of 0 means no
// wrapper is expected: the rich edit and the static with id -1.
TEST_F(ControlsTest, DialogInitialisationWrapsEditsButtonsAndNumberedStaticsByClass)
{
    struct Row {
        int id;
        uint64_t classId; // 0: not wrapped
    };
    for (const Row& row : {Row{kEdit, CZorUiEditControl::kClassId}, Row{kLabel, CZorUiTextControl::kClassId},
                           Row{kFirstRadio, CZorUiButtonControl::kClassId}, Row{kPush, CZorUiButtonControl::kClassId},
                           Row{kRichEdit, 0}, Row{kLooseLabel, 0}}) {
        SCOPED_TRACE(row.id);
        CZorPtr<IZorUiFrame> control;
        // The two casts sign-extend, so -1 becomes 0xFFFFFFFFFFFFFFFF, the 64-bit id the loose
        // label would be registered under.
        panel_->GetControl(static_cast<uint64_t>(static_cast<int64_t>(row.id)), control);
        if (row.classId == 0) {
            EXPECT_FALSE(control);
            continue;
        }
        ASSERT_TRUE(control);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(control)->GetClassId(), row.classId);
        // The wrapper must sit on the very window the dialog created for that id, not on a copy.
        EXPECT_EQ(CZorPtr<IZorUiWinFrame>::Query(control)->GetHwnd(), Item(panel_, row.id));
    }
    EXPECT_TRUE(Control<IZorUiEditControl>(panel_, kEdit));
    EXPECT_TRUE(Control<IZorUiTextControl>(panel_, kLabel));
    EXPECT_TRUE(Control<IZorUiButtonControl>(panel_, kCheckBox));
}

// Each row gives the text, whether an integer is read and its value, then the same for a real. For
// example, "3.5e2" reads as integer 3 because the scan stops at '.', but as real 350. Leading
// spaces are skipped and trailing words ignored. Twenty nines saturate the integer at INT64_MAX
// while the real reads 1e20.
TEST_F(ControlsTest, EditReadsTextAndNumbersAsTheScannerDoes)
{
    struct Row {
        std::u16string text;
        bool hasInteger;
        int64_t integer;
        bool hasReal;
        double real;
    };
    const std::vector<Row> rows = {
        {u"", false, 0, false, 0.0},
        {u"3.5e2", true, 3, true, 350.0},
        {u"  42 apples", true, 42, true, 42.0},
        {u"-7", true, -7, true, -7.0},
        {u"abc", false, 0, false, 0.0},
        {u"99999999999999999999", true, INT64_MAX, true, 1e20},
    };
    auto edit = Control<IZorUiEditControl>(panel_, kEdit);
    ASSERT_TRUE(edit);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        edit->SetText(row.text.c_str());
        CZorPtr<IZorString> text;
        edit->GetText(text);
        ASSERT_TRUE(text);
        EXPECT_EQ(Text(text), row.text);
        // Seeded with -1 so the test can see that a failed read writes 0 instead of leaving the
        // value alone.
        int64_t integer = -1;
        EXPECT_EQ(edit->GetInteger(&integer), row.hasInteger);
        EXPECT_EQ(integer, row.integer);
        double real = -1.0;
        EXPECT_EQ(edit->GetReal(&real), row.hasReal);
        EXPECT_EQ(real, row.real);
    }
    // The value needs more than 32 bits, so the text shows whether the whole 64-bit value is
    // formatted.
    edit->SetInteger(-1234567890123);
    CZorPtr<IZorString> text;
    edit->GetText(text);
    EXPECT_EQ(Text(text), u"-1234567890123");
}

// Attaching with default params is expected to clear ES_READONLY, so the user can type into an
// item the template locked.
TEST_F(ControlsTest, AttachingWithReadOnlyFalseMakesAReadOnlyItemEditable)
{
    const pui::HWND item = Item(panel_, kReadOnlyEdit);
    // Precondition: the template really made this item read-only, so the later typing proves the
    // attach changed it.
    ASSERT_NE(pui::GetWindowLongPtrW(item, pui::GWL_STYLE) & pui::ES_READONLY, 0);
    ZorUiTextControlParams params = Params(kReadOnlyEdit);
    // With no text in the params, the attach keeps the item's own "locked" caption.
    params.text = nullptr;
    CZorPtr<IZorUiEditControl> edit;
    XZorUiEditControl::Attach(params, edit);
    ASSERT_TRUE(edit);
    CZorPtr<IZorUiFrame> registered;
    panel_->GetControl(kReadOnlyEdit, registered);
    // The attach replaces the panel's registration for the id with the new wrapper.
    EXPECT_EQ(CZorPtr<IZorUiEditControl>::Query(registered).Get(), edit.Get());

    edit->SetFocus();
    // Position 6 is the end of the six-letter "locked", so the typed character is appended.
    edit->SetSelection(6, 0);
    uitest::TypeText(item, u"!");
    uitest::RunUntilIdle();
    CZorPtr<IZorString> text;
    edit->GetText(text);
    EXPECT_EQ(Text(text), u"locked!") << "the user can type into it";
}

TEST_F(ControlsTest, SelectionAtTheStartPutsTheCaretBeforeTheText)
{
    auto edit = Control<IZorUiEditControl>(panel_, kEdit);
    ASSERT_TRUE(edit);
    edit->SetText(u"hello");
    edit->SetFocus();
    edit->SetSelection(2, 3);
    EXPECT_EQ(edit->GetSelectionStart(), 2);
    // Position 0 is allowed and puts the caret before the first character, so typed text is
    // prepended.
    edit->SetSelection(0, 0);
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    uitest::TypeText(Item(panel_, kEdit), u"X");
    uitest::RunUntilIdle();
    CZorPtr<IZorString> text;
    edit->GetText(text);
    EXPECT_EQ(Text(text), u"Xhello");
}

TEST_F(ControlsTest, CreatedAndAttachedControlsAreRegisteredUnderTheirIds)
{
    ZorUiTextControlParams params = Params(250);
    // Given as left, top, right and bottom, so the control reads back as 100 wide and 24 high at
    // (20, 100).
    params.rectangle = CZorUiRectangle::New(20, 100, 120, 124);
    params.text = XZorString::Of(u"new field");
    params.border = true;
    params.multiLine = true;
    CZorPtr<IZorUiEditControl> created;
    XZorUiEditControl::Create(params, created);
    ASSERT_TRUE(created);
    // The created window must be a child of the panel under id 250, where GetDlgItem finds it.
    const pui::HWND window = pui::GetDlgItem(CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd(), 250);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CZorPtr<IZorUiWinFrame>::Query(created)->GetHwnd(), window);
    const auto style = static_cast<pui::DWORD>(pui::GetWindowLongPtrW(window, pui::GWL_STYLE));
    // Masking with all three flags checks that border and multiLine were applied and that
    // read-only was not.
    EXPECT_EQ(style & (pui::ES_MULTILINE | pui::WS_BORDER | pui::ES_READONLY), pui::ES_MULTILINE | pui::WS_BORDER);
    CZorPtr<IZorUiRectangle> r;
    created->GetRectangle(r);
    EXPECT_EQ((std::vector<int64_t>{r->GetLeft(), r->GetTop(), r->GetWidth(), r->GetHeight()}),
              (std::vector<int64_t>{20, 100, 100, 24}));
    CZorPtr<IZorString> shown;
    created->GetText(shown);
    EXPECT_EQ(Text(shown), u"new field");
    EXPECT_EQ(Control<IZorUiEditControl>(panel_, 250).Get(), created.Get());

    // Attaching to an existing label with text replaces its caption and takes over its
    // registration.
    ZorUiTextControlParams label = Params(kLabel);
    label.text = XZorString::Of(u"Renamed");
    CZorPtr<IZorUiTextControl> attached;
    ZorUiAttachTextControl(label, attached);
    ASSERT_TRUE(attached);
    CZorPtr<IZorString> labelText;
    attached->GetText(labelText);
    EXPECT_EQ(Text(labelText), u"Renamed");
    EXPECT_EQ(Control<IZorUiTextControl>(panel_, kLabel).Get(), attached.Get());
}

// Each of the three bad requests must give a null result and leave exactly one trace: no rectangle
// for Create, no item 999 for Attach, and no parent for the text attach.
TEST_F(ControlsTest, CreationWithoutItemParentOrRectangleAnswersNullWithATrace)
{
    ZorTraceCapture traces;
    CZorPtr<IZorUiEditControl> edit;
    XZorUiEditControl::Create(Params(260), edit);
    EXPECT_FALSE(edit) << "no rectangle";
    XZorUiEditControl::Attach(Params(999), edit);
    EXPECT_FALSE(edit) << "no such item";
    ZorUiTextControlParams orphan;
    orphan.controlId = kLabel;
    CZorPtr<IZorUiTextControl> text;
    ZorUiAttachTextControl(orphan, text);
    EXPECT_FALSE(text) << "no parent";
    EXPECT_EQ(traces.Count(), 3u);
}

// The kind comes from the button style. A three-state box counts as a check box, and a group box
// is Other and is traced once.
TEST_F(ControlsTest, ButtonKindsComeFromTheStyle)
{
    struct Row {
        int id;
        int32_t kind;
    };
    ZorTraceCapture traces;
    for (const Row& row : {Row{kPush, ZorUiButtonKindPush}, Row{kFirstRadio, ZorUiButtonKindRadio},
                           Row{kCheckBox, ZorUiButtonKindCheckBox}, Row{kThreeState, ZorUiButtonKindCheckBox},
                           Row{kGroupBox, ZorUiButtonKindOther}}) {
        SCOPED_TRACE(row.id);
        auto button = Control<IZorUiButtonControl>(panel_, row.id);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetButtonKind(), row.kind);
    }
    EXPECT_EQ(traces.Count(), 1u) << "the group box is traced";
}

TEST_F(ControlsTest, CheckStatesAndRadioRuns)
{
    auto threeState = Control<IZorUiButtonControl>(panel_, kThreeState);
    ASSERT_TRUE(threeState);
    // Only a three-state button can hold Indeterminate.
    threeState->SetChecked(ZorUiCheckIndeterminate);
    EXPECT_EQ(threeState->IsChecked(), ZorUiCheckIndeterminate);
    // A run of two from 304 covers the three-state box and the check box, so GetChecked returns
    // 304.
    const ZorUiRadioGroup mixed{kThreeState, 2, CZorPtr<IZorUiWindow>(panel_)};
    EXPECT_EQ(XZorUiAutoRadioGroup::GetChecked(mixed), uint64_t{kThreeState}) << "indeterminate counts as checked";

    const ZorUiRadioGroup run{kFirstRadio, 3, CZorPtr<IZorUiWindow>(panel_)};
    // 0 means no button in the run is checked.
    EXPECT_EQ(XZorUiAutoRadioGroup::GetChecked(run), 0u);
    // Checking a radio directly is seen by the run, so the run reads the buttons' state each time
    // rather than keeping its own.
    Control<IZorUiButtonControl>(panel_, kFirstRadio + 1)->SetChecked(ZorUiCheckChecked);
    EXPECT_EQ(XZorUiAutoRadioGroup::GetChecked(run), uint64_t{kFirstRadio + 1});

    // Checking 303 through the run unchecks 301 and 302.
    EXPECT_TRUE(XZorUiAutoRadioGroup::SetChecked(run, kFirstRadio + 2));
    std::vector<int32_t> states;
    for (int id = kFirstRadio; id < kFirstRadio + 3; ++id)
        states.push_back(Control<IZorUiButtonControl>(panel_, id)->IsChecked());
    EXPECT_EQ(states, (std::vector<int32_t>{0, 0, 1}));

    // An id outside the run still succeeds; it just leaves every button unchecked.
    EXPECT_TRUE(XZorUiAutoRadioGroup::SetChecked(run, 0));
    EXPECT_EQ(XZorUiAutoRadioGroup::GetChecked(run), 0u) << "an id outside the run unchecks all";

    // A run whose first id is 0 is refused.
    EXPECT_FALSE(XZorUiAutoRadioGroup::SetChecked(ZorUiRadioGroup{0, 3, CZorPtr<IZorUiWindow>(panel_)}, kFirstRadio));
    {
        // Scoped so that its count covers only the next call.
        const ZorTraceCapture traces;  // a group without its window is traced
        EXPECT_FALSE(XZorUiAutoRadioGroup::SetChecked(ZorUiRadioGroup{kFirstRadio, 3, nullptr}, kFirstRadio));
        EXPECT_EQ(traces.Count(), 1u);
    }

    ZorTraceCapture traces;
    auto checkBox = Control<IZorUiButtonControl>(panel_, kCheckBox);
    checkBox->SetChecked(ZorUiCheckChecked);
    // 5 is not a check state: it is traced once, and the box ends up unchecked even though it was
    // checked just before.
    checkBox->SetChecked(5);
    EXPECT_EQ(checkBox->IsChecked(), ZorUiCheckUnchecked);
    EXPECT_EQ(traces.Count(), 1u);
    traces.Clear();
    // A run reaching past its buttons reads the ones it has.
    const ZorUiRadioGroup tooLong{kPush, 3, CZorPtr<IZorUiWindow>(panel_)};
    EXPECT_EQ(XZorUiAutoRadioGroup::GetChecked(tooLong), 0u);
    EXPECT_EQ(traces.Count(), 1u) << "the id without a button is traced and skipped";
}

// The panel must be registered in the parent, because the edit notifications reach the fixture's
// callback through it.
TEST_F(ControlsTest, TypingIntoAPanelEditReportsEachCharacterAndRichEditsNever)
{
    CZorPtr<IZorUiFrame> registered;
    parent_->GetControl(kPanelId, registered);
    ASSERT_EQ(CZorPtr<IZorUiPanelControl>::Query(registered).Get(), panel_.Get());
    auto edit = Control<IZorUiEditControl>(panel_, kEdit);
    ASSERT_TRUE(edit);
    edit->SetFocus();
    uitest::TypeText(Item(panel_, kEdit), u"ab");
    uitest::RunUntilIdle();
    using Event = std::tuple<std::string, uint64_t, IZorUiEditControl*>;
    // Each typed character gives an update followed by a change, with the edit's id and its
    // wrapper.
    const std::vector<Event> perCharacter = {{"update", kEdit, edit.Get()}, {"change", kEdit, edit.Get()},
                                             {"update", kEdit, edit.Get()}, {"change", kEdit, edit.Get()}};
    EXPECT_EQ(callback_->edits, perCharacter);

    callback_->edits.clear();
    // Setting the text from code produces the same single update and change pair as one keystroke.
    edit->SetText(u"set");
    uitest::RunUntilIdle();
    EXPECT_EQ(callback_->edits, (std::vector<Event>{{"update", kEdit, edit.Get()}, {"change", kEdit, edit.Get()}}));

    callback_->edits.clear();
    // The rich edit has no wrapper, so neither typing nor setting its text reaches the callback.
    pui::SetFocus(Item(panel_, kRichEdit));
    uitest::TypeText(Item(panel_, kRichEdit), u"rich");
    uitest::RunUntilIdle();
    pui::SetWindowTextW(Item(panel_, kRichEdit), u"set rich");
    uitest::RunUntilIdle();
    EXPECT_TRUE(callback_->edits.empty());
}

TEST_F(ControlsTest, AClickOnAnAutomaticCheckBoxIsACommandAndChecksIt)
{
    // The point (4, 4) lies inside the box, so the click lands on it.
    uitest::Click(Item(panel_, kCheckBox), pui::POINT{4, 4});
    uitest::RunUntilIdle();
    // The click is reported once as a command carrying the box's id, and the automatic style has
    // already checked the box.
    EXPECT_EQ(callback_->commands, std::vector<uint64_t>{kCheckBox});
    EXPECT_EQ(Control<IZorUiButtonControl>(panel_, kCheckBox)->IsChecked(), ZorUiCheckChecked);
}

} // namespace
