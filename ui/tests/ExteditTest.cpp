/*
 * Tests the rich multi-line edit control. The fixture builds a panel from a test dialog template,
 * and each test creates the field on it through Make or Params. Tests then drive the field through
 * its interface, through window queries for style and dialog item, and through synthesized
 * keystrokes with Type. Offsets count a CR LF pair as one unit, which ranges return as a single
 * CR. Ranges and selections that reach past 32 bits, or ranges with a negative length, are traced
 * and return or change nothing. The destructor releases the field before the panel.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Extedit/ExteditControl.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr uint16_t kExteditPanelTemplate = 7881;
constexpr uint64_t kExteditPanelId = 110;
constexpr int32_t kFieldId = 401;
// Held as int64_t so that kInt32Max + 1 is computed without overflow.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

class ExteditTest : public PanelTest {
protected:
    ExteditTest()
    {
        EXPECT_TRUE(AddTestDialog(kExteditPanelTemplate, pui::WS_CHILD, {}));
        panel_ = MakePanel(kExteditPanelTemplate, kExteditPanelId);
    }
    ~ExteditTest() override
    {
        field_.Reset();
        panel_.Reset();
    }

    // A null text leaves params.text unset. The rectangle's edges give a field of 240 by 100
    // units.
    ZorUiTextControlParams Params(const char16_t* text = nullptr) const
    {
        ZorUiTextControlParams params;
        params.parent = panel_;
        params.rectangle = CZorUiRectangle::New(10, 10, 250, 110);
        params.controlId = kFieldId;
        if (text)
            params.text = XZorString::Of(text);
        return params;
    }

    void Make(const char16_t* text)
    {
        XZorUiExteditControl::Create(Params(text), field_);
        ASSERT_TRUE(field_);
    }

    // Needs field_ to be set, because it queries the field's window frame for its handle.
    pui::HWND Hwnd() const { return CZorPtr<IZorUiWinFrame>::Query(field_)->GetHwnd(); }

    std::u16string Shown() const
    {
        CZorPtr<IZorString> text;
        field_->GetText(text);
        return ZorTestText(text);
    }

    std::u16string Range(int64_t start, int64_t length) const
    {
        CZorPtr<IZorString> text;
        field_->GetTextRange(start, length, text);
        EXPECT_TRUE(text) << start << " " << length;
        // A null result becomes "(null)", so a failed call shows up as a mismatch instead of a
        // null dereference.
        return text ? ZorTestText(text) : u"(null)";
    }

    void Type(std::u16string_view text)
    {
        // The field gets focus first so the synthesized keys reach it. Running until idle lets the
        // typed text land before Shown reads it.
        pui::SetFocus(Hwnd());
        uitest::TypeText(Hwnd(), text);
        uitest::RunUntilIdle();
    }

    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IZorUiExteditControl> field_;
};

TEST_F(ExteditTest, CreationGivesAMultiLineFieldWithTheRecordsFlagsRegisteredUnderItsId)
{
    struct Case {
        bool border, vertical, horizontal, readOnly;
        pui::DWORD style;
    };
    // The style expected with all four record flags off; the second case adds exactly the border,
    // both scroll and read-only bits.
    const pui::DWORD base = 0x50001104;
    for (const Case& c : {Case{false, false, false, false, base},
                          Case{true, true, true, true, base | pui::WS_BORDER | pui::WS_VSCROLL | pui::WS_HSCROLL | pui::ES_READONLY}}) {
        ZorUiTextControlParams params = Params(u"first\r\nsecond");
        // The record's multi-line flag is not read: the field always is.
        params.multiLine = false;
        params.border = c.border;
        params.verticalScroll = c.vertical;
        params.horizontalScroll = c.horizontal;
        params.readOnly = c.readOnly;
        XZorUiExteditControl::Create(params, field_);
        ASSERT_TRUE(field_);
        EXPECT_EQ(static_cast<pui::DWORD>(pui::GetWindowLongPtrW(Hwnd(), pui::GWL_STYLE)), c.style);
        // The field is a child window of the panel under kFieldId, and the panel also returns it
        // from GetControl.
        EXPECT_EQ(pui::GetDlgItem(CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd(), kFieldId), Hwnd());
        CZorPtr<IZorUiFrame> registered;
        panel_->GetControl(kFieldId, registered);
        EXPECT_EQ(CZorPtr<IZorUiExteditControl>::Query(registered).Get(), field_.Get());
        EXPECT_EQ(Shown(), u"first\r\nsecond");
        // Destroyed so that the next case can create a new field under the same id.
        field_->Destroy();
    }

    ZorTraceCapture traces;
    ZorUiTextControlParams noRectangle = Params();
    noRectangle.rectangle.Reset();
    XZorUiExteditControl::Create(noRectangle, field_);
    // A failed Create clears field_ even though it still held the destroyed field. Each failure is
    // traced once, giving the count of 2.
    EXPECT_FALSE(field_);
    ZorUiTextControlParams noParent = Params();
    noParent.parent.Reset();
    XZorUiExteditControl::Create(noParent, field_);
    EXPECT_FALSE(field_);
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(ExteditTest, RangesCountABreakOnceAndStopAtTheEndOfTheText)
{
    std::u16string fifty;
    // The text is fifty letters: A to Z, then A to X.
    for (int i = 0; i < 50; ++i)
        fifty += static_cast<char16_t>(u'A' + i % 26);
    Make(fifty.c_str());
    // A length past the end is clipped: 10 + 100 stops at 50, giving the last 40 units.
    EXPECT_EQ(Range(10, 100), fifty.substr(10));
    EXPECT_EQ(Range(0, kInt32Max), fifty);
    EXPECT_EQ(Range(50, 5), u"");
    EXPECT_EQ(Range(3, 0), u"");

    field_->SetText(u"a\r\nb");
    // "a\r\nb" is a at 0, the break at 1 and b at 2, so three units cover the whole text.
    EXPECT_EQ(Range(0, 3), u"a\rb");
    EXPECT_EQ(Range(2, 1), u"b");

    ZorTraceCapture traces;
    // The first start is past 32 bits. The second start fits, but its end of kInt32Max + 1 does
    // not. The third has a negative length.
    for (const auto& [start, length] : {std::pair<int64_t, int64_t>{kInt32Max + 1, 1}, {kInt32Max, 1}, {2, -1}}) {
        CZorPtr<IZorString> text;
        field_->GetTextRange(start, length, text);
        EXPECT_FALSE(text) << start << " " << length;
    }
    EXPECT_EQ(traces.Count(), 3u);
}

TEST_F(ExteditTest, SelectionsAreRangesAndOnesOutside32BitsChangeNothing)
{
    Make(u"one\r\ntwo three");
    // In "one\r\ntwo three", offsets 2 to 4 are e, the break and t.
    field_->SetSelection(2, 3);
    int64_t start = -1;
    int64_t length = -1;
    field_->GetSelection(&start, &length);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(field_->GetSelectionStart(), 2);
    CZorPtr<IZorString> selected;
    field_->GetSelectedText(selected);
    EXPECT_EQ(ZorTestText(selected), u"e\rt");

    ZorTraceCapture traces;
    field_->SetSelection(kInt32Max + 1, 0);
    field_->SetSelection(kInt32Max, 1);
    field_->SetSelection(std::numeric_limits<int64_t>::max(), 1);
    EXPECT_EQ(traces.Count(), 3u);
    // GetSelection accepts null for either output and still fills the other. The values show the
    // rejected sets left 2 and 3.
    field_->GetSelection(nullptr, &length);
    field_->GetSelection(&start, nullptr);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);

    // A caret alone selects nothing.
    field_->SetSelection(6, 0);
    field_->GetSelection(&start, &length);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 0);
    // An empty selection still yields a non-null, empty string.
    field_->GetSelectedText(selected);
    ASSERT_TRUE(selected);
    EXPECT_EQ(ZorTestText(selected), u"");
}

TEST_F(ExteditTest, TheEditOperationsWorkOnTheRichField)
{
    // Trailing text after the number is ignored, so "12.5 units" reads as 12.5.
    Make(u"12.5 units");
    double real = 0;
    EXPECT_TRUE(field_->GetReal(&real));
    EXPECT_EQ(real, 12.5);
    field_->SetInteger(-42);
    int64_t integer = 0;
    EXPECT_TRUE(field_->GetInteger(&integer));
    EXPECT_EQ(integer, -42);

    // The caret goes to offset 3, the end of "-42". Read-only mode then drops the typed x. A limit
    // of 5 keeps only "xy" of "xyz".
    field_->SetSelection(3, 0);
    field_->SetReadOnly(true);
    Type(u"x");
    EXPECT_EQ(Shown(), u"-42");
    field_->SetReadOnly(false);
    field_->SetTextLimit(5);
    Type(u"xyz");
    EXPECT_EQ(Shown(), u"-42xy");
}

TEST_F(ExteditTest, AReplacedSelectionCanBeUndoneAndNoChangeReachesTheEditCallback)
{
    Make(u"keep\r\ncut this");
    // Offsets 5 to 8 are "cut ", so "this" stays after the break.
    field_->SetSelection(5, 4);
    field_->ReplaceSelection(u"");
    EXPECT_EQ(Shown(), u"keep\r\nthis");
    pui::SetFocus(Hwnd());
    // Ctrl+Z restores the replaced text, so ReplaceSelection is recorded as an undoable step.
    uitest::PressKey(Hwnd(), 'Z', uitest::kControlKey);
    uitest::RunUntilIdle();
    EXPECT_EQ(Shown(), u"keep\r\ncut this");

    field_->SetSelection(0, 4);
    field_->ReplaceSelection(u"new\r\nline");
    EXPECT_EQ(Shown(), u"new\r\nline\r\ncut this");
    Type(u"typed");
    field_->SetText(u"set");
    uitest::RunUntilIdle();
    // None of ReplaceSelection, typing or SetText leaves an entry in the fixture callback's edit
    // list.
    EXPECT_TRUE(callback_->edits.empty());
}

} // namespace
