/*
 * Checks a tree-view control backed by a Qt QTreeView against what a Win32 parent window expects
 * of it. The fixture makes a 400 by 300 parent holding a tree with id 5. Its hook answers
 * TVN_GETDISPINFOW from texts_ and children_, records every other notification as a Note in
 * notes_, and lets react_ give a different answer. Tests insert callback rows whose lParam picks
 * their text. They drive the tree with messages, clicks and keys, then compare the notes, the
 * caret, and the Qt view's selection, scroll bars and snapshots. MakeTree may replace the tree
 * inside a test, and the hook reads tree_, so it follows the current one.
 */
#include "platform/ui/DragImage.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/tests/TestBitmaps.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace zor::platform::ui::tests {
namespace {

// One notification as the parent saw it; fields that a code does not carry keep their defaults.
struct Note {
    std::int32_t code = 0;
    std::optional<std::u16string> text; // TVN_ENDLABELEDITW's
    HTREEITEM item = nullptr; // new item (the deleted one for TVN_DELETEITEMW)
    // The item's lParam, which is also the number in its callback text.
    LPARAM lParam = 0;
    // The action from NMTREEVIEWW, such as TVC_BYMOUSE or TVE_EXPAND.
    UINT action = 0;
    // ptDrag from NMTREEVIEWW, the point where a drag began.
    POINT drag;
    // TVM_GETCOUNT asked of the tree while the notification was being handled, which shows whether
    // a deleted row still counted.
    LRESULT countThen = 0;
};

// A parent that answers row texts by callback ("Row " and the row's lParam)
// and logs the tree's notifications.
class TreeViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        parent_ = TopLevel(0, 0, 400, 300);
        // MakeTree asserts inside a void helper, so its fatal failure is checked here to stop
        // SetUp.
        ASSERT_NO_FATAL_FAILURE(MakeTree(0));
        Hook() = [this](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (window != parent_ || message != WM_NOTIFY)
                return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Note note;
            note.code = header->code;
            // Display-info requests are answered and returned before the Note is pushed, so they
            // only raise asked_ and never enter notes_.
            if (header->code == TVN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMTVDISPINFOW*>(lParam);
                ++asked_;
                if (info->item.mask & TVIF_TEXT) {
                    const auto own = texts_.find(info->item.lParam);
                    // A row with no entry in texts_ answers "Row " and one digit character from
                    // its lParam, so lParam 2 gives "Row 2". The memcpy copies size + 1 units of 2
                    // bytes, terminator included.
                    const std::u16string text = own != texts_.end() ? own->second
                                                                    : u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + info->item.lParam));
                    std::memcpy(info->item.pszText, text.c_str(), (text.size() + 1) * 2);
                }
                // Rows inserted with I_CHILDRENCALLBACK learn whether they have children from
                // children_, which a test can change before the row is drawn again.
                if (info->item.mask & TVIF_CHILDREN)
                    info->item.cChildren = children_;
                return 0;
            }
            // Label-edit notifications carry NMTVDISPINFOW; a null pszText leaves note.text empty.
            if (header->code == TVN_BEGINLABELEDITW || header->code == TVN_ENDLABELEDITW) {
                const auto* info = reinterpret_cast<const NMTVDISPINFOW*>(lParam);
                note.item = info->item.hItem;
                note.lParam = info->item.lParam;
                if (info->item.pszText)
                    note.text = std::u16string(info->item.pszText);
            } else if (header->code != NM_RCLICK && header->code != TVN_KEYDOWN) {
                // NM_RCLICK and TVN_KEYDOWN carry no NMTREEVIEWW, so only their code is kept.
                // Every other code is read as one, taking itemOld for a deletion and itemNew
                // otherwise.
                const auto* tree = reinterpret_cast<const NMTREEVIEWW*>(lParam);
                note.item = header->code == TVN_DELETEITEMW ? tree->itemOld.hItem : tree->itemNew.hItem;
                note.lParam = header->code == TVN_DELETEITEMW ? tree->itemOld.lParam : tree->itemNew.lParam;
                note.action = tree->action;
                note.drag = tree->ptDrag;
                // This sends a message back into the tree while it is still sending its own
                // notification.
                note.countThen = SendMessageW(tree_, TVM_GETCOUNT, 0, 0);
            }
            notes_.push_back(note);
            // react_ sees the note after it is logged, and a value it returns replaces the default
            // answer of 0.
            if (react_)
                if (const auto answer = react_(note))
                    return *answer;
            return 0;
        };
    }

    // A new tree in place of the one there, with the fixture's style and more.
    void MakeTree(DWORD extraStyle)
    {
        // Destroying the old tree first leaves a single tree with id 5 in the parent.
        if (tree_)
            DestroyWindow(tree_);
        tree_ = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | extraStyle, 0,
                                0, 300, 250, parent_, reinterpret_cast<HMENU>(std::uintptr_t{5}), nullptr, nullptr);
        ASSERT_NE(tree_, nullptr);
    }

    // qobject_cast gives null if the widget is not a QTreeView.
    QTreeView* View() const { return qobject_cast<QTreeView*>(internal::Find(*internal::State(), tree_)->widget); }

    // The text is a callback, so every label comes from the hook. children sets cChildren and may
    // be I_CHILDRENCALLBACK.
    HTREEITEM Insert(HTREEITEM parent, LPARAM lParam, int children = 0)
    {
        TVINSERTSTRUCTW insert;
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = LPSTR_TEXTCALLBACKW;
        insert.item.lParam = lParam;
        insert.item.cChildren = children;
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    RECT ItemRect(HTREEITEM item, bool textOnly)
    {
        RECT rect;
        // TVM_GETITEMRECT takes the item handle in the RECT's first bytes and overwrites them with
        // the rectangle; textOnly picks the label's rectangle instead of the whole row's.
        std::memcpy(static_cast<void*>(&rect), &item, sizeof item);
        EXPECT_TRUE(SendMessageW(tree_, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    // Five pixels into the rectangle at half its height, which on a label falls inside its text.
    static POINT Inside(RECT rect) { return POINT{rect.left + 5, (rect.top + rect.bottom) / 2}; }
    static int Middle(RECT rect) { return (rect.top + rect.bottom) / 2; }

    // A folder's name of the length that showed the fault: many panes wide.
    static std::u16string LongLabel() { return std::u16string(120, u'W'); }

    // Whether the tree offers to scroll sideways, by its range and its bar.
    void ExpectSideways(bool scrolls)
    {
        // The range and the bar's visibility must both agree with scrolls, so a hidden bar with a
        // range fails, and so does a shown bar without one.
        const QScrollBar* const bar = View()->horizontalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, scrolls) << "range up to " << bar->maximum();
        EXPECT_EQ(bar->isVisibleTo(View()), scrolls) << "the bar";
    }

    // The selected row, or null when the tree has no selection.
    HTREEITEM Caret() { return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0)); }

    // The notification codes in the order received, without display-info requests.
    std::vector<std::int32_t> Codes() const
    {
        std::vector<std::int32_t> codes;
        for (const Note& note : notes_)
            if (note.code != TVN_GETDISPINFOW)
                codes.push_back(note.code);
        return codes;
    }

    HWND parent_ = nullptr;
    HWND tree_ = nullptr;
    std::vector<Note> notes_;
    // Count of TVN_GETDISPINFOW requests, used to see when the tree asks for texts again.
    int asked_ = 0;
    int children_ = 1; // what rows that ask answer for their children
    std::map<LPARAM, std::u16string> texts_; // rows' texts other than "Row " and the lParam
    // Optional per-test answer to a notification; nullopt keeps the default of 0.
    std::function<std::optional<LRESULT>(const Note&)> react_;
};

// A selected row shows its icon as it is, as the system's tree does: marks
// drawn in colours that mean something keep them under the highlight.
TEST_F(TreeViewTest, ASelectedRowsIconKeepsItsColours)
{
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    constexpr COLORREF kMark = RGB(128, 128, 128);
    // A 16 by 16 image, grey except for a 2 by 2 magenta corner. With CLR_DEFAULT as the mask
    // colour, the top-left magenta becomes transparent and 252 grey pixels remain.
    const HBITMAP strip = LoadTestBitmap(9311, 16, 16, false, [&](int x, int y) {
        return x < 2 && y < 2 ? kMagenta : kMark;
    });
    ASSERT_NE(strip, nullptr);
    const HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 0, 0);
    // The strip becomes the list's image 0.
    ASSERT_EQ(ImageList_AddMasked(list, strip, CLR_DEFAULT), 0);
    SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
    TVINSERTSTRUCTW insert;
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = LPSTR_TEXTCALLBACKW;
    insert.item.lParam = 1;
    const auto row = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // Selecting the row makes it draw highlighted, which is the case under test.
    ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(row)));
    testing::RunUntilIdle();
    const RECT text = ItemRect(row, true);
    const testing::Snapshot shot(tree_);
    int marked = 0;
    // Counts the icon's grey in the 20 columns left of the label, across the label's height; more
    // than 100 means the highlight left the icon's colour alone.
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = std::max(0, text.left - 20); x < text.left; ++x)
            marked += shot.Pixel(x, y) == kMark ? 1 : 0;
    EXPECT_GT(marked, 100) << "the icon's own grey under the selection";
    // The list is detached from the tree before it is destroyed.
    SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    ImageList_Destroy(list);
}

TEST_F(TreeViewTest, RowsShowTheTextsTheParentAnswersAndAreAskedAgainAfterInvalidation)
{
    const HTREEITEM first = Insert(TVI_ROOT, 1);
    const HTREEITEM second = Insert(TVI_ROOT, 2);
    testing::RunUntilIdle();
    // Dark pixels inside each label rectangle show the callback texts were drawn.
    const testing::Snapshot shot(parent_);
    for (const HTREEITEM item : {first, second})
        EXPECT_GT(shot.CountDark(ItemRect(item, true)), 10) << "text drawn inside the row";
    EXPECT_GT(asked_, 0);

    char16_t buffer[32] = {};
    TVITEMW item;
    item.mask = TVIF_TEXT | TVIF_PARAM;
    item.hItem = second;
    item.pszText = buffer;
    item.cchTextMax = 32;
    const int before = asked_;
    // On a callback row TVM_GETITEMW asks the parent once for the text and returns the lParam 2
    // stored at insertion.
    ASSERT_TRUE(SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"Row 2");
    EXPECT_EQ(item.lParam, 2);
    EXPECT_EQ(asked_, before + 1) << "a callback text is asked for";

    asked_ = 0;
    // Invalidating the whole tree must ask for texts again instead of drawing ones it kept.
    InvalidateRect(tree_, nullptr, TRUE);
    testing::RunUntilIdle();
    testing::Snapshot again(parent_);
    EXPECT_GT(asked_, 0) << "drawing again asked again";
}

// A closed row whose first child comes later shows its button once the
// row is drawn again, as the system's tree asks again when it draws.
TEST_F(TreeViewTest, ARowThatGainsChildrenWhileClosedShowsItsButtonWhenDrawnAgain)
{
    children_ = 0;
    // The row asks the parent about its children, and children_ answers none at first.
    const HTREEITEM row = Insert(TVI_ROOT, 1, I_CHILDRENCALLBACK);
    testing::RunUntilIdle();
    const RECT text = ItemRect(row, true);
    // The strip from the tree's left edge to the label, on the label's rows, where the expand
    // button would be drawn.
    const RECT button{0, text.top, text.left, text.bottom};
    EXPECT_EQ(testing::Snapshot(tree_).CountDark(button, 200), 0) << "a button without children";

    children_ = 1;
    const RECT whole = ItemRect(row, false);
    // Only this row is invalidated, so its own repaint must ask for the children again.
    InvalidateRect(tree_, &whole, TRUE);
    testing::RunUntilIdle();
    EXPECT_GT(testing::Snapshot(tree_).CountDark(button, 200), 4) << "no button once it has children";
}

TEST_F(TreeViewTest, RefusedSelectionStaysAndAProgramSelectionNotifiesToo)
{
    const HTREEITEM first = Insert(TVI_ROOT, 1);
    const HTREEITEM second = Insert(TVI_ROOT, 2);
    // A program's TVM_SELECTITEM also sends both selection notifications.
    ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first)));
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
    EXPECT_EQ(Caret(), first);

    notes_.clear();
    // Answering 1 to TVN_SELCHANGINGW refuses the change.
    react_ = [](const Note& note) -> std::optional<LRESULT> {
        return note.code == TVN_SELCHANGINGW ? std::optional<LRESULT>(1) : std::nullopt;
    };
    testing::Click(tree_, Inside(ItemRect(second, true)));
    testing::RunUntilIdle();
    EXPECT_EQ(Codes(), std::vector<std::int32_t>{TVN_SELCHANGINGW});
    // The only note is the refused TVN_SELCHANGINGW, marked as caused by the mouse.
    EXPECT_EQ(notes_.back().action, TVC_BYMOUSE);
    EXPECT_EQ(Caret(), first);
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(second), TVIS_SELECTED), 0);

    react_ = nullptr;
    testing::Click(tree_, Inside(ItemRect(second, true)));
    testing::RunUntilIdle();
    EXPECT_EQ(Caret(), second);
    EXPECT_EQ(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(second), TVIS_SELECTED), LRESULT{TVIS_SELECTED});
}

// Given the keyboard with nothing selected, the tree selects the first row on
// screen, telling the parent as of any selection, and the arrows go on from
// there; a tree with a selection, or with no rows, keeps what it has.
TEST_F(TreeViewTest, TheKeyboardGivenWithNoSelectionSelectsTheFirstRowOnScreen)
{
    // With no rows, gaining the focus selects nothing and notifies nothing.
    SetFocus(tree_);
    EXPECT_EQ(Caret(), nullptr) << "no rows";
    EXPECT_TRUE(Codes().empty());
    SetFocus(parent_);
    constexpr int kRows = 40; // more than the tree shows
    std::vector<HTREEITEM> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(Insert(TVI_ROOT, i));
    testing::RunUntilIdle();
    struct Case {
        const char* name;
        HTREEITEM shownFirst; // a row selected and let go again, so that the view shows it
    };
    // The second case selects the last row to scroll it into view, then clears the selection with
    // a null item. This leaves the view scrolled with nothing selected.
    for (const Case& c : {Case{"at the top", nullptr}, Case{"scrolled to the end", rows.back()}}) {
        SCOPED_TRACE(c.name);
        if (c.shownFirst) {
            SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(c.shownFirst));
            SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, 0);
            testing::RunUntilIdle();
        }
        ASSERT_EQ(Caret(), nullptr);
        // The first row whose bottom is below the client area's top, that is, the first row at
        // least partly on screen.
        const auto top = std::find_if(rows.begin(), rows.end(), [&](HTREEITEM row) { return ItemRect(row, false).bottom > 0; });
        ASSERT_NE(top, rows.end());
        // A row after it is needed for the Down step.
        ASSERT_NE(top + 1, rows.end());
        if (c.shownFirst) {
            EXPECT_NE(*top, rows.front()) << "the view shows a later row first";
        }
        notes_.clear();
        // Gaining the focus selects *top and sends both notifications for it, with TVC_UNKNOWN as
        // the action.
        SetFocus(tree_);
        EXPECT_EQ(Caret(), *top);
        ASSERT_EQ(Codes(), (std::vector<std::int32_t>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
        for (const Note& note : notes_) {
            EXPECT_EQ(note.item, *top);
            EXPECT_EQ(note.action, TVC_UNKNOWN);
        }
        testing::PressKey(parent_, VK_DOWN);
        testing::RunUntilIdle();
        EXPECT_EQ(Caret(), *(top + 1)) << "Down goes on from the row the focus selected";

        // The focus leaves and comes back, so the tree gains the focus again while it already has
        // a selection.
        SetFocus(parent_);
        notes_.clear();
        SetFocus(tree_);
        EXPECT_EQ(Caret(), *(top + 1)) << "a selection stays";
        EXPECT_TRUE(Codes().empty());
        // Focus and selection are cleared so that the next case starts as the first did.
        SetFocus(parent_);
        SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, 0);
    }
}

TEST_F(TreeViewTest, ButtonCollapseWithResetReportsEveryChildAndTheNextExpansionAsksAgain)
{
    // The folder claims a child but has none until it expands. The expanding handler then adds
    // rows 3 and 4 under it and row 5 under row 4.
    const HTREEITEM folder = Insert(TVI_ROOT, 1, 1);
    Insert(TVI_ROOT, 2);
    int expanding = 0;
    react_ = [&](const Note& note) -> std::optional<LRESULT> {
        if (note.code == TVN_ITEMEXPANDINGW && note.action == TVE_EXPAND) {
            ++expanding;
            Insert(note.item, 3);
            const HTREEITEM child = Insert(note.item, 4, 1);
            Insert(child, 5);
        }
        // Once a collapse has finished, the handler sends a collapse with reset. It checks that
        // rows 5, 4 and 3 were reported deleted, deepest first, before TVM_EXPAND returned,
        // leaving only the folder and row 2.
        if (note.code == TVN_ITEMEXPANDEDW && note.action == TVE_COLLAPSE) {
            const std::size_t before = notes_.size();
            SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(note.item));
            std::vector<LPARAM> deleted;
            for (std::size_t i = before; i < notes_.size(); ++i)
                if (notes_[i].code == TVN_DELETEITEMW)
                    deleted.push_back(notes_[i].lParam);
            EXPECT_EQ(deleted, (std::vector<LPARAM>{5, 4, 3})) << "descendants first, all before the message returned";
            EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 2);
        }
        return std::nullopt;
    };
    ASSERT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder)));
    EXPECT_EQ(expanding, 1);
    // The two root rows plus the three added while expanding.
    EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 5);
    EXPECT_TRUE(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(folder), TVIS_EXPANDED));
    testing::RunUntilIdle();

    const RECT text = ItemRect(folder, true);
    // Eight pixels left of the label is where the folder's button lies, so this click collapses
    // the folder rather than selecting it.
    testing::Click(tree_, POINT{text.left - 8, (text.top + text.bottom) / 2});
    testing::RunUntilIdle();
    EXPECT_FALSE(SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(folder), TVIS_EXPANDED));
    const auto deletes = std::count_if(notes_.begin(), notes_.end(), [](const Note& note) { return note.code == TVN_DELETEITEMW; });
    EXPECT_EQ(deletes, 3);
    // Row 5 is reported while all 5 rows count, row 4 while 4 do, and row 3 while 3 do, so no
    // deletion is reported with fewer than 3.
    for (const Note& note : notes_) {
        if (note.code == TVN_DELETEITEMW) {
            EXPECT_GE(note.countThen, 3) << "a row is reported while it still counts";
        }
    }

    // After the reset, expanding sends TVN_ITEMEXPANDINGW again, so the handler adds the rows
    // anew.
    ASSERT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder)));
    EXPECT_EQ(expanding, 2) << "the reset made the expansion ask again";
}

TEST_F(TreeViewTest, DeletedSelectionMovesToASiblingAndDestroyingReportsEveryRow)
{
    const HTREEITEM first = Insert(TVI_ROOT, 1);
    const HTREEITEM second = Insert(TVI_ROOT, 2);
    const HTREEITEM third = Insert(TVI_ROOT, 3);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
    notes_.clear();
    // Deleting the selected row reports the deletion first, then moves the selection with both
    // notifications.
    ASSERT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(second)));
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{TVN_DELETEITEMW, TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
    EXPECT_EQ(Caret(), third) << "the next sibling";
    ASSERT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(third)));
    EXPECT_EQ(Caret(), first) << "else the previous one";
    // A deleted row's handle does not become valid again, so a second delete fails.
    EXPECT_FALSE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(third))) << "a handle is never reused";

    Insert(first, 4);
    notes_.clear();
    bool parentGone = false;
    // Every note sent during destruction must arrive before the parent's WM_NCDESTROY.
    react_ = [&](const Note&) -> std::optional<LRESULT> {
        EXPECT_FALSE(parentGone);
        return std::nullopt;
    };
    // The current hook is copied and called from the new one, which only adds a flag when the
    // parent gets WM_NCDESTROY.
    const auto previous = Hook();
    Hook() = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (window == parent_ && message == WM_NCDESTROY)
            parentGone = true;
        return previous(window, message, wParam, lParam);
    };
    // Destroying the parent takes the tree with it, which reports both remaining rows: row 1 and
    // its child, row 4.
    DestroyWindow(parent_);
    const auto deletes = std::count_if(notes_.begin(), notes_.end(), [](const Note& note) { return note.code == TVN_DELETEITEMW; });
    EXPECT_EQ(deletes, 2);
    EXPECT_TRUE(parentGone);
}

TEST_F(TreeViewTest, RightClickAsksThenReachesTheParentAsContextMenuAndAPressMovedStartsADrag)
{
    const HTREEITEM first = Insert(TVI_ROOT, 1);
    const HTREEITEM second = Insert(TVI_ROOT, 2);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    notes_.clear();
    // With the default answer of 0 to NM_RCLICK, the parent then gets WM_CONTEXTMENU with the tree
    // as its wParam.
    testing::Click(tree_, Inside(ItemRect(second, true)), testing::Button::Right);
    testing::RunUntilIdle();
    EXPECT_EQ(Codes(), std::vector<std::int32_t>{NM_RCLICK});
    const auto menu = Logs(WM_CONTEXTMENU, parent_);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].wParam, reinterpret_cast<WPARAM>(tree_));
    EXPECT_EQ(Caret(), first) << "a right click leaves the selection";

    notes_.clear();
    MessageLog().clear();
    // A nonzero answer to NM_RCLICK means the parent handled it, so no WM_CONTEXTMENU follows.
    react_ = [](const Note& note) -> std::optional<LRESULT> { return note.code == NM_RCLICK ? std::optional<LRESULT>(1) : std::nullopt; };
    testing::Click(tree_, Inside(ItemRect(second, true)), testing::Button::Right);
    testing::RunUntilIdle();
    EXPECT_TRUE(Logs(WM_CONTEXTMENU, parent_).empty()) << "NM_RCLICK answered non-zero";

    react_ = nullptr;
    notes_.clear();
    const POINT from = Inside(ItemRect(second, true));
    // A press on the second row, then moves of 3 and 5 pixels, must start exactly one drag, with
    // the press point rather than a later one in ptDrag.
    testing::Drag(tree_, {from, POINT{from.x + 3, from.y}, POINT{from.x + 5, from.y}});
    testing::RunUntilIdle();
    const auto drag = std::find_if(notes_.begin(), notes_.end(), [](const Note& note) { return note.code == TVN_BEGINDRAGW; });
    ASSERT_NE(drag, notes_.end());
    EXPECT_EQ(drag->lParam, 2);
    EXPECT_EQ(drag->item, second);
    EXPECT_EQ(drag->drag.x, from.x);
    EXPECT_EQ(drag->drag.y, from.y);
    EXPECT_EQ(std::count_if(notes_.begin(), notes_.end(), [](const Note& note) { return note.code == TVN_BEGINDRAGW; }), 1);
}

TEST_F(TreeViewTest, MenuKeysAskTheParentForAContextMenuAtTheKeyboardPoint)
{
    const HTREEITEM first = Insert(TVI_ROOT, 1);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    SetFocus(tree_);
    MessageLog().clear();
    // F10 alone is pressed last and must bring no menu.
    testing::PressKey(parent_, VK_F10, testing::kShiftKey);
    testing::PressKey(parent_, VK_APPS);
    testing::PressKey(parent_, VK_F10);
    testing::RunUntilIdle();
    const auto menus = Logs(WM_CONTEXTMENU, parent_);
    ASSERT_EQ(menus.size(), 2u) << "Shift+F10 and the menu key, not F10 alone";
    for (const Logged& menu : menus) {
        EXPECT_EQ(menu.wParam, reinterpret_cast<WPARAM>(tree_));
        // A context menu from the keyboard carries -1, -1 as its point, both halves 0xFFFF.
        EXPECT_EQ(menu.lParam, MAKELPARAM(0xFFFF, 0xFFFF));
    }
}

TEST_F(TreeViewTest, KeysGoToTheParentFirstAndArrowsAndDoubleClicksExpandAndCollapse)
{
    const HTREEITEM folder = Insert(TVI_ROOT, 1, 1);
    const HTREEITEM child = Insert(folder, 2);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(folder));
    SetFocus(tree_);
    const auto expanded = [&] { return SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(folder), TVIS_EXPANDED) != 0; };
    // The folder starts collapsed.
    ASSERT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(folder)));
    notes_.clear();
    // The key reaches the parent as TVN_KEYDOWN before the tree expands the folder.
    testing::PressKey(parent_, VK_RIGHT);
    testing::RunUntilIdle();
    ASSERT_FALSE(Codes().empty());
    EXPECT_EQ(Codes().front(), TVN_KEYDOWN);
    EXPECT_TRUE(expanded());
    EXPECT_EQ(Codes(), (std::vector<std::int32_t>{TVN_KEYDOWN, TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
    testing::PressKey(parent_, VK_RIGHT);
    testing::RunUntilIdle();
    EXPECT_EQ(Caret(), child) << "Right on an expanded row moves to its first child";
    testing::PressKey(parent_, VK_LEFT);
    testing::RunUntilIdle();
    EXPECT_EQ(Caret(), folder) << "Left on a closed row moves to its parent";
    // The keypad minus collapses the selected folder.
    testing::PressKey(parent_, VK_SUBTRACT);
    testing::RunUntilIdle();
    EXPECT_FALSE(expanded());

    testing::DoubleClick(tree_, Inside(ItemRect(folder, true)));
    testing::RunUntilIdle();
    EXPECT_TRUE(expanded()) << "a double click opens";
    testing::DoubleClick(tree_, Inside(ItemRect(folder, true)));
    testing::RunUntilIdle();
    EXPECT_FALSE(expanded()) << "and closes";
}

TEST_F(TreeViewTest, SnapshotDuringADragShowsTheImageAtTheCursorAndTheDropHighlight)
{
    Insert(TVI_ROOT, 1);
    const HTREEITEM second = Insert(TVI_ROOT, 2);
    const HTREEITEM third = Insert(TVI_ROOT, 3);
    testing::RunUntilIdle();
    const RECT target = ItemRect(third, false);
    const int highlightBefore = testing::Snapshot(parent_).CountDark(target, 200);

    // The drag image is made from the second row.
    const HIMAGELIST image = reinterpret_cast<HIMAGELIST>(SendMessageW(tree_, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(second)));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(ImageList_BeginDrag(image, 0, 0, 0));
    // Drag coordinates are relative to the parent, so 320, 260 lies right of the 300-pixel-wide
    // tree.
    ASSERT_TRUE(ImageList_DragEnter(parent_, 320, 260));
    EXPECT_GT(testing::Snapshot(parent_).CountDark(RECT{320, 260, 380, 280}), 10);
    // Moving the image over the tree must erase it from its first place.
    ASSERT_TRUE(ImageList_DragMove(200, 230));
    // TVGN_DROPHILITE marks the third row as the drop target without selecting it.
    ASSERT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(third)));
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)), third);
    testing::RunUntilIdle();
    const testing::Snapshot during(parent_);
    EXPECT_GT(during.CountDark(RECT{200, 230, 260, 250}), 10) << "the row's text follows the cursor above the tree";
    EXPECT_EQ(testing::Snapshot(parent_).CountDark(RECT{320, 260, 380, 280}), 0) << "and left its first place";
    EXPECT_GT(during.CountDark(target, 200), highlightBefore + 100) << "the drop target is highlighted";

    // Ending the drag removes the image, and a null drop highlight clears the target.
    ImageList_EndDrag();
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    testing::RunUntilIdle();
    EXPECT_EQ(testing::Snapshot(parent_).CountDark(RECT{200, 230, 260, 250}), 0) << "the image went with the drag";
    ImageList_Destroy(image);
}

// The program's table maps Escape to a command that puts the focus on the
// tree; the label's own Escape comes first.
TEST_F(TreeViewTest, LabelEditShowsOverTheRowEndsByEnterOrFocusLossAndEscapeCancels)
{
    const HACCEL table = EscapeFocuses(parent_, tree_);
    const HTREEITEM first = Insert(TVI_ROOT, 1);
    const HTREEITEM second = Insert(TVI_ROOT, 2);
    struct Case {
        const char* name;
        std::function<void()> end;
        std::optional<std::u16string> text;
    };
    // Enter and a click on another row keep the typed "x"; Escape cancels, so TVN_ENDLABELEDITW
    // carries a null text.
    const Case cases[] = {
        {"Enter", [&] { testing::PressKey(parent_, VK_RETURN); }, u"x"},
        {"Escape", [&] { testing::PressKey(parent_, VK_ESCAPE); }, std::nullopt},
        {"a click on another row", [&] { testing::Click(tree_, Inside(ItemRect(first, true))); }, u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFocus(tree_);
        notes_.clear();
        // TVM_EDITLABELW returns the edit box's window, which takes the focus.
        const HWND editor = reinterpret_cast<HWND>(SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(second)));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GetFocus(), editor);
        testing::TypeText(parent_, u"x");
        RunWithAccelerators(parent_, table);
        const RECT label = ItemRect(second, true);
        QWidget* const shownTree = internal::Find(*internal::State(), tree_)->widget;
        // The edit box's widget must be the tree widget's child under a point just inside the
        // label.
        EXPECT_EQ(shownTree->childAt(QPoint(label.left + 2, (label.top + label.bottom) / 2)),
                  internal::Find(*internal::State(), editor)->widget)
            << "the box lies over the row while it is typed into";
        c.end();
        RunWithAccelerators(parent_, table);
        std::vector<Note> edits;
        std::copy_if(notes_.begin(), notes_.end(), std::back_inserter(edits), [](const Note& note) {
            return note.code == TVN_BEGINLABELEDITW || note.code == TVN_ENDLABELEDITW;
        });
        // Exactly this edit's begin and end notifications.
        ASSERT_EQ(edits.size(), 2u);
        EXPECT_EQ(edits.back().code, TVN_ENDLABELEDITW);
        EXPECT_EQ(edits.back().item, second);
        EXPECT_EQ(edits.back().lParam, 2);
        EXPECT_EQ(edits.back().text, c.text);
        EXPECT_FALSE(IsWindow(editor));
        EXPECT_EQ(GetFocus(), tree_) << "the tree has the keyboard back";
    }
    // Answering 1 to TVN_BEGINLABELEDITW refuses the edit, so no box is made and the message
    // answers null.
    react_ = [](const Note& note) -> std::optional<LRESULT> {
        return note.code == TVN_BEGINLABELEDITW ? std::optional<LRESULT>(1) : std::nullopt;
    };
    EXPECT_EQ(SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(second)), 0) << "refused";
    DestroyAcceleratorTable(table);
}

// Each key acts once: the control moves or opens a row, and the view shows
// the row it selected, with nothing of Qt's own key handling on top.
TEST_F(TreeViewTest, EachKeyMovesOrOpensOnceAndTheViewShowsTheSelection)
{
    const HTREEITEM top = Insert(TVI_ROOT, 1);
    const HTREEITEM folder = Insert(TVI_ROOT, 2, 1);
    const HTREEITEM a = Insert(folder, 3);
    const HTREEITEM b = Insert(folder, 4);
    const HTREEITEM third = Insert(TVI_ROOT, 5);
    const HTREEITEM bottom = Insert(TVI_ROOT, 6);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(top));
    SetFocus(tree_);
    testing::RunUntilIdle();
    const auto expanded = [&] { return SendMessageW(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(folder), TVIS_EXPANDED) != 0; };
    auto* const view = qobject_cast<QTreeView*>(internal::Find(*internal::State(), tree_)->widget);
    ASSERT_NE(view, nullptr);
    // The row the view shows selected and current, or none when they differ.
    const auto shown = [view]() -> HTREEITEM {
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        if (selected.size() != 1 || selected.front() != view->currentIndex())
            return nullptr;
        // The model index's internal id is the item handle, so the view's row can be compared with
        // the caret.
        return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(selected.front().internalId()));
    };
    struct Step {
        int key;
        HTREEITEM selected;
        bool open;
    };
    // Starting at the top row, Right opens the closed folder and a second Right goes to its first
    // child. Left from a child goes to the open folder, the next Left closes it, and a third Left
    // does nothing. Down then skips the hidden children, and Down, Up, End and Home stop at the
    // last and first rows. A key handled twice would land one row further or toggle the folder
    // back.
    const Step steps[] = {
        {VK_DOWN, folder, false},  {VK_RIGHT, folder, true}, {VK_RIGHT, a, true},    {VK_DOWN, b, true},
        {VK_DOWN, third, true},    {VK_UP, b, true},         {VK_LEFT, folder, true}, {VK_LEFT, folder, false},
        {VK_LEFT, folder, false},  {VK_DOWN, third, false},  {VK_END, bottom, false}, {VK_DOWN, bottom, false},
        {VK_HOME, top, false},     {VK_UP, top, false},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        testing::PressKey(parent_, steps[i].key);
        testing::RunUntilIdle();
        EXPECT_EQ(Caret(), steps[i].selected);
        EXPECT_EQ(shown(), steps[i].selected);
        EXPECT_EQ(expanded(), steps[i].open);
    }
}

// Page Down and Page Up move the selection by the rows the view shows whole,
// counting visible rows only (a closed folder's children do not count), stop
// at the first and the last row, and the view shows the row they reach.
TEST_F(TreeViewTest, PageKeysMoveByTheRowsShownWholeAndStopAtTheEnds)
{
    constexpr int kRows = 60;
    // Row 2 is a closed folder whose two children must not count as rows to page over.
    constexpr int kFolder = 2;
    std::vector<HTREEITEM> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(Insert(TVI_ROOT, i, i == kFolder ? 1 : 0));
    Insert(rows[kFolder], 100);
    Insert(rows[kFolder], 101);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(rows.front()));
    SetFocus(tree_);
    testing::RunUntilIdle();
    RECT client;
    GetClientRect(tree_, &client);
    // A row counts as shown whole when its rectangle lies inside the client area.
    const auto whole = [&](HTREEITEM row) {
        const RECT rect = ItemRect(row, false);
        return rect.top >= client.top && rect.bottom <= client.bottom;
    };
    // The rows shown whole with the first row at the top. With, say, 12 of them, Page Down goes
    // from row 0 to 12, then 24.
    const int page = static_cast<int>(std::count_if(rows.begin(), rows.end(), whole));
    ASSERT_GT(page, 1);
    // With fewer than a third of the 60 rows on one page, 2 * page is a valid row and Page Up from
    // the end stays short of the top.
    ASSERT_LT(3 * page, kRows) << "the tree is taller than three views";
    struct Step {
        int key;
        int row;
    };
    // From the last row Page Up goes back one page to 59 - page. From row 58, Page Down stops at
    // row 59, the last, rather than 58 + page.
    const Step steps[] = {
        {VK_NEXT, page},       {VK_NEXT, 2 * page},          {VK_PRIOR, page},
        {VK_PRIOR, 0},         {VK_PRIOR, 0},                {VK_DOWN, 1},
        {VK_PRIOR, 0},         {VK_END, kRows - 1},          {VK_NEXT, kRows - 1},
        {VK_PRIOR, kRows - 1 - page}, {VK_END, kRows - 1},   {VK_UP, kRows - 2},
        {VK_NEXT, kRows - 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        testing::PressKey(parent_, steps[i].key);
        testing::RunUntilIdle();
        EXPECT_EQ(Caret(), rows[static_cast<std::size_t>(steps[i].row)]);
        EXPECT_TRUE(whole(Caret())) << "the view shows the row reached";
    }
}

// A tree made with WS_HSCROLL scrolls sideways as far as its widest shown
// row needs; one made without it never does.
TEST_F(TreeViewTest, OnlyATreeWithTheHorizontalStyleAndARowWiderThanThePaneScrollsSideways)
{
    struct Case {
        const char* name;
        DWORD style;
        bool longRow;
        bool scrolls;
    };
    const Case cases[] = {
        {"the style and a long row", WS_HSCROLL, true, true},
        {"the style and short rows", WS_HSCROLL, false, false},
        {"a long row without the style", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new tree of its style; texts_[2] makes row 2 long or short.
        ASSERT_NO_FATAL_FAILURE(MakeTree(c.style));
        texts_[2] = c.longRow ? LongLabel() : u"Short";
        Insert(TVI_ROOT, 1);
        Insert(TVI_ROOT, 2);
        testing::RunUntilIdle();
        ExpectSideways(c.scrolls);
    }
}

// Scrolled to the end, a long label ends inside the pane, drawn whole; the
// rectangles and hit tests are in client coordinates, a click selects
// without scrolling back, and the label's editor lies over the label.
TEST_F(TreeViewTest, ScrolledSidewaysALongLabelEndsInViewAndRectanglesHitsAndTheEditorFollow)
{
    ASSERT_NO_FATAL_FAILURE(MakeTree(WS_HSCROLL));
    texts_[3] = LongLabel();
    const HTREEITEM folder = Insert(TVI_ROOT, 1, 1);
    const HTREEITEM shortRow = Insert(folder, 2);
    const HTREEITEM longRow = Insert(folder, 3);
    ASSERT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder)));
    testing::RunUntilIdle();
    QTreeView* const view = View();
    QScrollBar* const bar = view->horizontalScrollBar();
    const int pane = view->viewport()->width();
    const RECT start = ItemRect(longRow, true);
    // 120 W's are at least three panes wide, so the label's end needs scrolling.
    ASSERT_GE(start.right - start.left, 3 * pane) << "the label is three panes wide";
    // One letter with the room around a label's text.
    const int letter = view->fontMetrics().horizontalAdvance(QChar(u'W')) + 6;
    // Dark pixels of the first letter, the measure the last letter is compared with.
    const int firstLetter = testing::Snapshot(tree_).CountDark(RECT{start.left, start.top, start.left + letter, start.bottom});
    ASSERT_GT(firstLetter, 10);

    // Scrolls the Qt bar straight to its end.
    bar->setValue(bar->maximum());
    testing::RunUntilIdle();
    ASSERT_GT(bar->value(), 0);
    const RECT end = ItemRect(longRow, true);
    // Rectangles are in client coordinates, so the label moves left by the scroll value.
    EXPECT_EQ(end.left, start.left - bar->value()) << "the text part moved by the scroll";
    EXPECT_LE(end.right, pane) << "the label's end is in view";
    EXPECT_GT(end.right, pane - letter) << "with no more room after it than a letter";
    const int lastLetter = testing::Snapshot(tree_).CountDark(RECT{end.right - letter, end.top, end.right, end.bottom});
    // The last letter must have over 60 percent of the first letter's dark pixels, which an
    // ellipsis would not reach.
    EXPECT_GT(lastLetter * 10, firstLetter * 6) << "the last letter is drawn, not an ellipsis";
    const RECT row = ItemRect(longRow, false);
    // The whole-row rectangle spans the pane from 0 to its width, whatever the scroll.
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, pane);

    struct Hit {
        const char* name;
        POINT at;
        HTREEITEM item;
        UINT flags;
    };
    // At the long label's end the hit is on the label. At mid-pane on the short row, whose label
    // is scrolled off to the left, the point is right of its label.
    const Hit hits[] = {
        {"the long label's end", POINT{end.right - 3, Middle(end)}, longRow, TVHT_ONITEMLABEL},
        {"right of a short label scrolled away", POINT{pane / 2, Middle(ItemRect(shortRow, true))}, shortRow, TVHT_ONITEMRIGHT},
    };
    for (const Hit& hit : hits) {
        SCOPED_TRACE(hit.name);
        TVHITTESTINFO info;
        info.pt = hit.at;
        EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))), hit.item);
        EXPECT_EQ(info.flags, hit.flags);
    }

    testing::Click(tree_, POINT{end.right - 3, Middle(end)});
    testing::RunUntilIdle();
    EXPECT_EQ(Caret(), longRow);
    // Clicking the label selects it without scrolling back to the left.
    EXPECT_EQ(bar->value(), bar->maximum()) << "selecting left the view where it was";

    const HWND editor = reinterpret_cast<HWND>(SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(longRow)));
    ASSERT_NE(editor, nullptr);
    testing::RunUntilIdle();
    QWidget* const box = internal::Find(*internal::State(), editor)->widget;
    EXPECT_EQ(box->geometry().left(), end.left);
    // QRect's right is inclusive, so +1 gives the RECT's exclusive right.
    EXPECT_EQ(box->geometry().right() + 1, end.right);
    EXPECT_EQ(view->childAt(QPoint(end.right - 3, Middle(end))), box) << "the box lies over the label's end in view";
    testing::PressKey(parent_, VK_ESCAPE);
    testing::RunUntilIdle();
    EXPECT_FALSE(IsWindow(editor));
}

// The sideways range follows the widest shown row through every change of
// the rows shown, of their texts and of the pane.
TEST_F(TreeViewTest, TheSidewaysBarComesAndGoesWithTheWidestShownRow)
{
    ASSERT_NO_FATAL_FAILURE(MakeTree(WS_HSCROLL));
    texts_[3] = LongLabel();
    texts_[4] = LongLabel();
    Insert(TVI_ROOT, 1);
    const HTREEITEM folder = Insert(TVI_ROOT, 2, 1);
    const HTREEITEM longRow = Insert(folder, 3);
    // TVM_EXPAND with the given action on the folder that holds the long row.
    const auto expand = [&](WPARAM how) { SendMessageW(tree_, TVM_EXPAND, how, reinterpret_cast<LPARAM>(folder)); };
    // Changes what the parent answers for row 3 and redraws only that row, so the range can change
    // only if the row is asked again.
    const auto drawAgain = [&](std::u16string text) {
        texts_[3] = std::move(text);
        const RECT whole = ItemRect(longRow, false);
        InvalidateRect(tree_, &whole, TRUE);
    };
    // Gives the row its own text in place of the callback; the string lives until SendMessageW
    // returns.
    const auto setText = [&](std::u16string text) {
        TVITEMW item;
        item.mask = TVIF_TEXT;
        item.hItem = longRow;
        item.pszText = text.data();
        SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    };
    // Resizes the tree to the given width, keeping its height of 250.
    const auto width = [&](int pixels) { SetWindowPos(tree_, nullptr, 0, 0, pixels, 250, SWP_NOMOVE | SWP_NOZORDER); };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool scrolls;
    };
    // A collapsed folder hides the long row, so only opening it brings the bar. A 4000-pixel pane
    // holds the 120 W's. After the long row is deleted, a root row 4 with a long text brings the
    // bar back.
    const Step steps[] = {
        {"the long row in a closed folder", [] {}, false},
        {"the folder opened", [&] { expand(TVE_EXPAND); }, true},
        {"the folder closed", [&] { expand(TVE_COLLAPSE); }, false},
        {"opened again", [&] { expand(TVE_EXPAND); }, true},
        {"the parent answers a short text, the row drawn again", [&] { drawAgain(u"Short"); }, false},
        {"and a long one", [&] { drawAgain(LongLabel()); }, true},
        {"a short text of the row's own", [&] { setText(u"Short"); }, false},
        {"a long one", [&] { setText(LongLabel()); }, true},
        {"the pane wider than the row", [&] { width(4000); }, false},
        {"and narrow again", [&] { width(300); }, true},
        {"the row deleted", [&] { SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(longRow)); }, false},
        {"a long row inserted at the root", [&] { Insert(TVI_ROOT, 4); }, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + steps[i].name);
        steps[i].act();
        testing::RunUntilIdle();
        ExpectSideways(steps[i].scrolls);
    }
}

// A click on a scroll bar's far arrow scrolls that way and leaves the rows
// and the selection as they were.
TEST_F(TreeViewTest, AClickOnAScrollBarsArrowScrollsAndSelectsNoRow)
{
    ASSERT_NO_FATAL_FAILURE(MakeTree(WS_HSCROLL | WS_VSCROLL));
    texts_[1] = LongLabel();
    constexpr int kRows = 40; // more than the tree shows
    for (int i = 0; i < kRows; ++i)
        Insert(TVI_ROOT, i == 0 ? 1 : 2);
    testing::RunUntilIdle();
    QTreeView* const view = View();
    struct Case {
        const char* name;
        QScrollBar* bar;
    };
    const Case cases[] = {{"sideways", view->horizontalScrollBar()}, {"up and down", view->verticalScrollBar()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bar->isVisibleTo(view));
        ASSERT_EQ(c.bar->value(), 0);
        // A point 3 pixels from the bar's far end, on its right or down arrow, mapped into the
        // view's coordinates for the click.
        const QPoint farArrow = c.bar->orientation() == Qt::Horizontal ? QPoint(c.bar->width() - 3, c.bar->height() / 2)
                                                                        : QPoint(c.bar->width() / 2, c.bar->height() - 3);
        const QPoint at = c.bar->mapTo(view, farArrow);
        notes_.clear();
        testing::Click(tree_, POINT{at.x(), at.y()});
        testing::RunUntilIdle();
        // The bar moved, no row was selected, and no notification reached the parent.
        EXPECT_GT(c.bar->value(), 0);
        EXPECT_EQ(Caret(), nullptr);
        EXPECT_TRUE(Codes().empty()) << "the rows heard nothing";
    }
}

} // namespace
} // namespace zor::platform::ui::tests
