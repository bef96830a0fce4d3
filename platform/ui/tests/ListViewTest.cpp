/*
 * Tests the owner-data report list view through a fixture whose Make builds the list under a
 * parent window and hooks the parent's notifications. The hook answers each display-information
 * request with fixed text, recording the row and lParam it was asked for, and logs every other
 * notification as a ListNote; item-changing and begin-label-edit notifications answer refuse_, so
 * a test vetoes them by setting it to 1. Tests then click, press keys or send messages and compare
 * the logged codes, rows and texts with what the control must report.
 */
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QWidget>

#include <cstring>
#include <optional>
#include <set>
#include <string>

namespace zor::platform::ui::tests {
namespace {

// One logged notification: its code, the row and column it concerns, the new state and changed
// parts for item changes, and the text, if one came, for label edits.
struct ListNote {
    std::int32_t code = 0;
    int row = -1;
    int subItem = -1;
    UINT newState = 0;
    UINT changed = 0;
    // Empty when the notification carried no text, as when a label edit is cancelled.
    std::optional<std::u16string> text;
};

// An owner-data list whose parent answers each cell as "row:column" and logs
// the rows it was asked for.
class ListViewTest : public UiTest {
protected:
    void Make(DWORD style, int rows)
    {
        parent_ = TopLevel(0, 0, 400, 300);
        list_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | style,
                                0, 0, 380, 280, parent_, reinterpret_cast<HMENU>(std::uintptr_t{9}), nullptr, nullptr);
        ASSERT_NE(list_, nullptr);
        for (int i = 0; i < 2; ++i) {
            LVCOLUMNW column;
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = i == 0 ? u"Name" : u"Value";
            column.cx = 150;
            column.fmt = i == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
            // Column 0 is the left-aligned Name and column 1 the right-aligned Value, both 150
            // wide; each insert answers its own index.
            EXPECT_EQ(SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)), i);
        }
        SendMessageW(list_, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
        Hook() = [this](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (window != parent_ || message != WM_NOTIFY)
                return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == LVN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                asked_.insert(info->item.iItem);
                askedParams_.push_back(info->item.lParam);
                // Column 0 gets RowA and column 1 RowB whatever the row, and the text is written
                // only when LVIF_TEXT asks for it.
                const std::u16string text = u"Row" + std::u16string(info->item.iSubItem == 0 ? u"A" : u"B");
                if (info->item.mask & LVIF_TEXT)
                    std::memcpy(info->item.pszText, text.c_str(), (text.size() + 1) * 2);
                return 0;
            }
            ListNote note;
            note.code = header->code;
            if (header->code == LVN_ITEMCHANGING || header->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
                note.row = change->iItem;
                note.newState = change->uNewState;
                note.changed = change->uChanged;
            } else {
                const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
                note.row = info->item.iItem;
                note.subItem = info->item.iSubItem;
                if (info->item.pszText)
                    note.text = std::u16string(info->item.pszText);
            }
            notes_.push_back(note);
            // Only a change about to happen or an edit about to begin can be refused; every other
            // notification answers 0.
            return note.code == LVN_ITEMCHANGING || note.code == LVN_BEGINLABELEDITW ? refuse_ : 0;
        };
    }

    RECT Rect(int row, int code)
    {
        RECT rect;
        // LVM_GETITEMRECT reads which part of the row to measure from rect.left, such as
        // LVIR_LABEL or LVIR_BOUNDS.
        rect.left = code;
        EXPECT_TRUE(SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    // Ten pixels in from the left and halfway down, which lands on the row's text.
    static POINT Inside(RECT rect) { return POINT{rect.left + 10, (rect.top + rect.bottom) / 2}; }

    std::vector<std::int32_t> Codes() const
    {
        std::vector<std::int32_t> codes;
        for (const ListNote& note : notes_)
            codes.push_back(note.code);
        return codes;
    }

    HWND parent_ = nullptr;
    HWND list_ = nullptr;
    std::set<int> asked_;
    std::vector<LPARAM> askedParams_;
    std::vector<ListNote> notes_;
    LRESULT refuse_ = 0;
};

TEST_F(ListViewTest, AHundredThousandRowsAskOnlyForTheRowsOnScreen)
{
    Make(0, 100000);
    EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 100000);
    LVITEMW item;
    item.mask = LVIF_PARAM;
    item.iItem = 2;
    // Row 2 keeps lParam 77, which must come back to the parent inside its display requests.
    item.lParam = 77;
    ASSERT_TRUE(SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    testing::RunUntilIdle();
    const testing::Snapshot shot(parent_);
    ASSERT_FALSE(asked_.empty());
    // asked_ is ordered, so its last element is the highest row requested.
    EXPECT_LT(*asked_.rbegin(), 40) << "only rows on screen are asked for";
    EXPECT_GT(shot.CountDark(Rect(0, LVIR_LABEL)), 10) << "the answered text is drawn";
    EXPECT_NE(std::find(askedParams_.begin(), askedParams_.end(), 77), askedParams_.end()) << "the kept lParam travels";

    LVITEMW read;
    read.mask = LVIF_PARAM;
    read.iItem = 3;
    // read.lParam starts at 5, so a 0 shows that the list wrote it.
    read.lParam = 5;
    ASSERT_TRUE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
    EXPECT_EQ(read.lParam, 0) << "0 until set";

    asked_.clear();
    InvalidateRect(list_, nullptr, TRUE);
    testing::RunUntilIdle();
    const testing::Snapshot again(parent_);
    EXPECT_FALSE(asked_.empty()) << "drawing again asks again";
    EXPECT_LT(*asked_.rbegin(), 40);
}

TEST_F(ListViewTest, ClickSelectsWithChangeNotificationsUnlessRefused)
{
    Make(0, 50);
    // With refuse_ at 1 the click yields only LVN_ITEMCHANGING, and row 3 stays unselected.
    refuse_ = 1;
    testing::Click(list_, Inside(Rect(3, LVIR_BOUNDS)));
    testing::RunUntilIdle();
    EXPECT_EQ(Codes(), std::vector<std::int32_t>{LVN_ITEMCHANGING});
    EXPECT_EQ(SendMessageW(list_, LVM_GETITEMSTATE, 3, LVIS_SELECTED), 0);

    refuse_ = 0;
    notes_.clear();
    testing::Click(list_, Inside(Rect(3, LVIR_BOUNDS)));
    testing::RunUntilIdle();
    ASSERT_EQ(Codes(), (std::vector<std::int32_t>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    EXPECT_EQ(notes_[1].row, 3);
    EXPECT_EQ(notes_[1].changed, LVIF_STATE);
    EXPECT_TRUE(notes_[1].newState & LVIS_SELECTED);

    notes_.clear();
    testing::Click(list_, Inside(Rect(5, LVIR_BOUNDS)));
    testing::RunUntilIdle();
    ASSERT_EQ(notes_.size(), 4u) << "the old row loses its selection, the new one gains it";
    // Notes 0 and 1 are the change to row 3, notes 2 and 3 the change to row 5.
    EXPECT_EQ(notes_[1].row, 3);
    EXPECT_FALSE(notes_[1].newState & LVIS_SELECTED);
    EXPECT_EQ(notes_[3].row, 5);
    EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 5);
}

// Page Down and Page Up move the selection by the rows the view shows whole
// and stop at the first and the last row.
TEST_F(ListViewTest, PageKeysMoveByTheRowsShownWholeAndStopAtTheEnds)
{
    constexpr int kRows = 100;
    Make(0, kRows);
    SetFocus(list_);
    testing::RunUntilIdle();
    const int top = Rect(0, LVIR_BOUNDS).top;
    RECT client;
    GetClientRect(list_, &client);
    int page = 0;
    // page counts the rows lying wholly between the first row's top, which is below the header,
    // and the client area's bottom.
    while (page < kRows && Rect(page, LVIR_BOUNDS).bottom <= client.bottom && Rect(page, LVIR_BOUNDS).top >= top)
        ++page;
    ASSERT_GT(page, 1);
    ASSERT_LT(2 * page, kRows);
    struct Case {
        int from;
        int key;
        int row;
    };
    // From page - 1, Page Up reaches row 0; from the last row, Page Up moves a whole page back to
    // kRows - 1 - page, and Page Down stays put.
    const Case cases[] = {
        {0, VK_NEXT, page},         {page, VK_NEXT, 2 * page}, {2 * page, VK_PRIOR, page},
        {page - 1, VK_PRIOR, 0},    {0, VK_PRIOR, 0},          {kRows - 2, VK_NEXT, kRows - 1},
        {kRows - 1, VK_NEXT, kRows - 1}, {kRows - 1, VK_PRIOR, kRows - 1 - page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + (c.key == VK_NEXT ? " Page Down" : " Page Up"));
        LVITEMW state;
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = 0;
        // Index -1 clears selection and focus from every row before the starting row gets both.
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(c.from), reinterpret_cast<LPARAM>(&state));
        testing::PressKey(parent_, c.key);
        testing::RunUntilIdle();
        EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.row);
        EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.row);
    }
}

// The label box lies over the row; with a shortcut table that maps Escape,
// as the program's does, Escape still cancels the edit.
TEST_F(ListViewTest, SecondClickOnTheSelectedLabelEditsItInPlace)
{
    Make(LVS_EDITLABELS, 20);
    const HACCEL table = EscapeFocuses(parent_, list_);
    // The first click selects row 4; only a click on a label that is already selected begins an
    // edit.
    testing::Click(list_, Inside(Rect(4, LVIR_LABEL)));
    testing::RunUntilIdle();
    notes_.clear();
    struct Case {
        int key;
        std::optional<std::u16string> text;
    };
    for (const Case& c : {Case{VK_RETURN, u"3"}, Case{VK_ESCAPE, std::nullopt}}) {
        notes_.clear();
        testing::Click(list_, Inside(Rect(4, LVIR_LABEL)));
        testing::RunUntilIdle();
        ASSERT_EQ(Codes(), std::vector<std::int32_t>{LVN_BEGINLABELEDITW});
        const HWND editor = GetFocus();
        const POINT label = Inside(Rect(4, LVIR_LABEL));
        EXPECT_EQ(internal::Find(*internal::State(), list_)->widget->childAt(QPoint(label.x, label.y)),
                  internal::Find(*internal::State(), editor)->widget)
            << "the box lies over the row";
        testing::TypeText(parent_, u"3");
        testing::PressKey(parent_, c.key);
        RunWithAccelerators(parent_, table);
        ASSERT_EQ(Codes(), (std::vector<std::int32_t>{LVN_BEGINLABELEDITW, LVN_ENDLABELEDITW}));
        EXPECT_EQ(notes_[1].row, 4);
        EXPECT_EQ(notes_[1].subItem, 0);
        // Return hands the parent the typed 3; Escape ends the edit with no text.
        EXPECT_EQ(notes_[1].text, c.text);
    }

    refuse_ = 1;
    notes_.clear();
    // The parent answers 1 to LVN_BEGINLABELEDITW, so no editor opens and only that notification
    // is logged.
    EXPECT_EQ(SendMessageW(list_, LVM_EDITLABELW, 4, 0), 0) << "the parent refused";
    testing::RunUntilIdle();
    EXPECT_EQ(Codes(), std::vector<std::int32_t>{LVN_BEGINLABELEDITW});
    DestroyAcceleratorTable(table);
}

TEST_F(ListViewTest, ColumnsReadBackAsInsertedAndDeleted)
{
    Make(0, 3);
    struct Seen {
        std::u16string text;
        int fmt;
        int cx;
    };
    auto read = [this](int at) -> std::optional<Seen> {
        // The buffer holds four characters, so Name comes back as Nam plus the terminator; fmt
        // starts at -1, so the value read back proves it was written.
        char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
        LVCOLUMNW column;
        column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        column.pszText = buffer;
        column.cchTextMax = 4;
        column.fmt = -1;
        if (!SendMessageW(list_, LVM_GETCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&column)))
            return std::nullopt;
        return Seen{buffer, column.fmt, column.cx};
    };
    const std::optional<Seen> first = read(0);
    const std::optional<Seen> second = read(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text, u"Nam") << "cut to the buffer and terminated";
    EXPECT_EQ(first->fmt, LVCFMT_LEFT);
    EXPECT_EQ(second->fmt, LVCFMT_RIGHT);
    EXPECT_EQ(second->cx, 150);
    // With only two columns, index 2 fails.
    EXPECT_FALSE(read(2));

    // Deleting column 0 moves Value to index 0 and leaves no column 1.
    EXPECT_TRUE(SendMessageW(list_, LVM_DELETECOLUMN, 0, 0));
    ASSERT_TRUE(read(0));
    EXPECT_EQ(read(0)->text, u"Val");
    EXPECT_FALSE(read(1));
}

} // namespace
} // namespace zor::platform::ui::tests
