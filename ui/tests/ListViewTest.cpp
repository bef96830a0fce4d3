/*
 * Tests the list view control that attaches to a list view inside a panel built from a dialog
 * template. CRows plays the application callback: it serves a count of rows as
 * CZorUiStdListViewItem objects wrapped in CRecordingRow, and logs selection, delete and
 * label-edit events as strings that the tests compare. The fixture's Attach builds the templates,
 * the panel and the control. Helpers then query the list window directly with list view messages,
 * or send the panel notifications as the list would, so each test can check both the control's
 * answers and the callback's log. Teardown releases the control before destroying the panel.
 */
#include "core/common/Sets/Arrays/ArrayV.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/ListView/ListViewControl.h"
#include "ui/Frame/Control/ListView/LvCallback.h"
#include "ui/Frame/Control/ListView/StdListViewItem.h"
#include "ui/Frame/Control/ListView/StdLvColumn.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Image/ImageList.h"
#include "ui/tests/PanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// Two template ids, each holding one list view under kListId. Only the first list has
// LVS_OWNERDATA and LVS_SHAREIMAGELISTS.
constexpr uint16_t kOwnerDataTemplate = 7861;
constexpr uint16_t kPlainTemplate = 7862;
constexpr uint16_t kStripId = 7863;
constexpr int kListId = 1001;
constexpr uint64_t kNameColumn = 0xaf805a4c4b23cc4;
constexpr uint64_t kValueColumn = 0x73c20820ddc90267;
constexpr uint64_t kImageId = 0x5ba171dca1be91ea;
constexpr pui::COLORREF kImageColour = pui::RGB(0, 160, 0);

void AddTemplates()
{
    const pui::DWORD list = pui::WS_VISIBLE | pui::WS_BORDER | pui::LVS_REPORT | pui::LVS_SINGLESEL |
                            pui::LVS_EDITLABELS;
    // The attach test expects only the template whose list lacks LVS_OWNERDATA to be traced by the
    // control.
    ASSERT_TRUE(AddTestDialog(kOwnerDataTemplate, pui::WS_CHILD,
                              {{u"SysListView32", u"", kListId, 4, 4, 240, 150,
                                list | pui::LVS_OWNERDATA | pui::LVS_SHAREIMAGELISTS, 0}},
                              250, 160));
    ASSERT_TRUE(AddTestDialog(kPlainTemplate, pui::WS_CHILD,
                              {{u"SysListView32", u"", kListId, 4, 4, 240, 150, list, 0}}, 250, 160));
}

// Keeps only the low byte of each character, which is enough for the ASCII texts here. A null text
// becomes the word null, so a cancelled edit shows up in the event log.
std::string Narrow(const char16_t* text)
{
    if (!text)
        return "null";
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A row that hands out the state words it was asked with.
class CRecordingRow final : public CZorBaseImpl<CZorObject, IZorUiListViewItem> {
public:
    // words is held by reference, so the CRows that owns the vector must outlive every row it
    // hands out.
    explicit CRecordingRow(CZorPtr<CZorUiStdListViewItem> row, std::vector<uint64_t>& words)
        : row_(std::move(row)), words_(words)
    {
    }
    // Logs the state word before forwarding it, so tests see which word the list hands the row for
    // a display request.
    uint64_t GetImage(uint64_t stateWord) override
    {
        words_.push_back(stateWord);
        return row_->GetImage(stateWord);
    }
    void GetText(uint64_t columnId, CZorPtr<IZorString>& out) override { row_->GetText(columnId, out); }

private:
    CZorPtr<CZorUiStdListViewItem> row_;
    std::vector<uint64_t>& words_;
};

// Rows "Name i" / "Value i"; row 7 has no Value text. Records what the list
// reports as "select row 0|1", "delete row" and "edit row reserved text".
class CRows final : public CZorBaseImpl<CZorObject, IZorUiListViewCallback> {
public:
    // Tests set count, imageId and noRows before attaching, or before the notification that should
    // see them.
    uint64_t count = 1000;
    uint64_t imageId = 0;
    // When set, GetRow answers null, which the missing-row display test needs.
    bool noRows = false;
    std::vector<std::string> events;
    std::vector<uint64_t> stateWords;

    uint64_t GetRowCount() override { return count; }
    // Builds a fresh row on every call, so changing imageId takes effect on the next request. For
    // index 3 the row holds Name 3 and Value 3. Row 7 has no Value text, which shows as an empty
    // cell and is traced.
    void GetRow(uint64_t index, CZorPtr<IZorUiListViewItem>& out) override
    {
        out.Reset();
        if (noRows)
            return;
        auto row = ZorNew<CZorUiStdListViewItem>(imageId);
        const std::u16string number = std::u16string(u"Name ") + Digits(index);
        row->SetText(kNameColumn, number.c_str());
        if (index != 7)
            row->SetText(kValueColumn, (u"Value " + Digits(index)).c_str());
        out = ZorNew<CRecordingRow>(std::move(row), stateWords);
    }
    void OnDeleteItem(uint64_t row) override { events.push_back("delete " + std::to_string(row)); }
    bool OnEndLabelEdit(uint64_t row, uint64_t reserved, const char16_t* text) override
    {
        events.push_back("edit " + std::to_string(row) + " " + std::to_string(reserved) + " " + Narrow(text));
        return true;
    }
    void OnItemSelected(uint64_t row, bool selected) override
    {
        events.push_back("select " + std::to_string(row) + " " + (selected ? "1" : "0"));
    }

private:
    // The digits of std::to_string are ASCII, so widening each char keeps the text.
    static std::u16string Digits(uint64_t value)
    {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
};

// A column of any alignment.
class CColumn final : public CZorBaseImpl<CZorObject, IZorUiListViewColumn> {
public:
    // The title is always null and the width always 90, so the SetColumns test can tell these
    // columns from standard ones.
    CColumn(uint64_t id, int64_t alignment) : id_(id), alignment_(alignment) {}
    uint64_t GetId() override { return id_; }
    void GetTitle(CZorPtr<IZorString>& out) override { out.Reset(); }
    int64_t GetAlignment() override { return alignment_; }
    int64_t GetWidth() override { return 90; }

private:
    uint64_t id_;
    int64_t alignment_;
};

// True when any captured trace line contains file. Tests use it to tell which source file traced.
bool TracedIn(const ZorTraceCapture& traces, std::u16string_view file)
{
    const auto lines = traces.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [file](const std::u16string& line) { return line.find(file) != std::u16string::npos; });
}

class ListViewTest : public PanelTest {
protected:
    // Releases the control before destroying the panel. It only destroys a panel that still
    // exists, because some tests tear theirs down themselves.
    ~ListViewTest() override
    {
        list_.Reset();
        if (panel_)
            panel_->Destroy();
        panel_.Reset();
    }

    // Attaches the list of a panel made from the template, with the two
    // standard columns.
    void Attach(uint16_t templateId = kOwnerDataTemplate, CZorPtr<IZorBase> imageList = {})
    {
        // The Name column is left-aligned and 120 wide; the Value column uses alignment 3 and is
        // 110 wide. fullRowSelect and gridLines become the list's extended styles, as the attach
        // test checks.
        AddTemplates();
        panel_ = MakePanel(templateId, 0);
        ASSERT_TRUE(panel_);
        auto columns = ZorNew<CZorArrayV>();
        columns->Append(ZorNew<CZorUiStdLvColumn>(kNameColumn, u"Name", 0, 120)->AsBase());
        columns->Append(ZorNew<CZorUiStdLvColumn>(kValueColumn, u"Value", 3, 110)->AsBase());
        ZorUiListViewParams params;
        params.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
        params.callback.Assign(static_cast<IZorUiListViewCallback*>(rows_.Get()));
        params.columns.Assign(static_cast<IZorArray*>(columns.Get()));
        params.imageList = std::move(imageList);
        params.controlId = kListId;
        params.fullRowSelect = true;
        params.gridLines = true;
        XZorUiListViewControl::Attach(params, list_);
        ASSERT_TRUE(list_);
    }

    pui::HWND ListWindow() const { return CZorPtr<IZorUiWinFrame>::Query(list_)->GetHwnd(); }
    pui::HWND PanelWindow() const { return CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd(); }

    // fullRow picks the whole row's rectangle; otherwise the label's, which ClickLabel uses. A
    // missing rectangle fails the test and gives an empty RECT.
    pui::RECT RowRect(uint64_t row, bool fullRow) const
    {
        CZorPtr<IZorUiRectangle> rect;
        list_->GetRowRect(row, fullRow, rect);
        EXPECT_TRUE(rect);
        if (!rect)
            return {};
        return pui::RECT{static_cast<int>(rect->GetLeft()), static_cast<int>(rect->GetTop()),
                         static_cast<int>(rect->GetRight()), static_cast<int>(rect->GetBottom())};
    }

    void ClickLabel(uint64_t row)
    {
        // Clicks 6 pixels inside the label's left edge at mid-height, then runs until idle so the
        // list's notifications reach the callback.
        const pui::RECT label = RowRect(row, false);
        uitest::Click(ListWindow(), pui::POINT{label.left + 6, (label.top + label.bottom) / 2});
        uitest::RunUntilIdle();
    }

    // The cell text the list gets for the row and column.
    std::optional<std::u16string> Cell(int row, int column)
    {
        // The buffer starts as '?' so a cell the list never filled would show. A failed
        // LVM_GETITEMW gives nullopt.
        char16_t buffer[64] = {u'?', 0};
        pui::LVITEMW item;
        item.mask = pui::LVIF_TEXT;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = 64;
        if (!pui::SendMessageW(ListWindow(), pui::LVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item)))
            return std::nullopt;
        return std::u16string(buffer);
    }

    // Sends the list's parent a notification as the list would.
    void Notify(int32_t code, pui::NMHDR& header)
    {
        // Filling the header as the list would lets the panel route the notification to the
        // control by kListId. header must be the first member of the larger notification struct
        // the handler reads.
        header.hwndFrom = ListWindow();
        header.idFrom = kListId;
        header.code = static_cast<pui::UINT>(code);
        pui::SendMessageW(PanelWindow(), pui::WM_NOTIFY, kListId, reinterpret_cast<pui::LPARAM>(&header));
    }

    // A list of one 16-pixel image of a single colour under kImageId.
    CZorPtr<IZorBase> Images()
    {
        // The strip is registered only if the instance does not have it yet, because several tests
        // call this. Its magenta corner is the mask. If any factory step fails, the result is null
        // and the test fails.
        auto strip = std::make_shared<pui::BitmapResource>();
        strip->width = 16;
        strip->height = 16;
        strip->pixels.assign(16 * 16, kImageColour);
        strip->pixels[0] = pui::RGB(255, 0, 255);
        if (!pui::FindResourceData(instance_, pui::ResourceKind::Bitmap, kStripId))
            pui::AddResource(instance_, pui::ResourceKind::Bitmap, kStripId, strip);
        ZorUiImageListParams params;
        params.imageWidth = 16;
        params.imageHeight = 16;
        params.masked = true;
        CZorPtr<IZorUiImageListFactory> factory;
        CZorUiImageListFactory::Create(params, factory);
        CZorPtr<IZorUiImageList> images;
        if (factory && factory->AddBitmap(kStripId, nullptr) && factory->MapImage(kImageId))
            factory->CreateImageList(images);
        EXPECT_TRUE(images);
        return CZorPtr<IZorBase>::Query(images);
    }

    // Reads the row's lParam, where the control keeps the row's state word.
    pui::LPARAM RowParam(int row)
    {
        pui::LVITEMW item;
        item.mask = pui::LVIF_PARAM;
        item.iItem = row;
        EXPECT_TRUE(pui::SendMessageW(ListWindow(), pui::LVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item)));
        return item.lParam;
    }

    // Created with the fixture so that Attach can hand it to the control.
    CZorPtr<CRows> rows_ = ZorNew<CRows>();
    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IZorUiListViewControl> list_;
};

TEST_F(ListViewTest, AttachShowsTheCallbacksRowsAndTracesAListWithoutOwnerData)
{
    struct Case {
        uint16_t templateId;
        bool traced;
    };
    // Each pass attaches through one template, checks it, then tears its panel down so the next
    // pass can attach again. Only the template without LVS_OWNERDATA is traced from the control's
    // source.
    for (const Case c : {Case{kOwnerDataTemplate, false}, Case{kPlainTemplate, true}}) {
        SCOPED_TRACE(c.templateId);
        ZorTraceCapture traces;
        Attach(c.templateId);
        EXPECT_EQ(TracedIn(traces, u"ListViewControl.cpp"), c.traced);

        CZorPtr<IZorUiFrame> registered;
        panel_->GetControl(kListId, registered);
        // The control registers itself in the panel under kListId.
        EXPECT_EQ(CZorPtr<IZorUiListViewControl>::Query(registered).Get(), list_.Get());
        // The item count comes from the callback's default of 1000 rows.
        EXPECT_EQ(pui::SendMessageW(ListWindow(), pui::LVM_GETITEMCOUNT, 0, 0), 1000);
        EXPECT_EQ(pui::SendMessageW(ListWindow(), pui::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
                  pui::LVS_EX_FULLROWSELECT | pui::LVS_EX_GRIDLINES);
        EXPECT_EQ(Cell(0, 0), u"Name 0");
        EXPECT_EQ(Cell(999, 1), u"Value 999");

        // Row 7's missing Value text is traced by the callback handler, not by the control.
        traces.Clear();
        EXPECT_EQ(Cell(7, 1), u"") << "a null text shows an empty cell";
        EXPECT_TRUE(TracedIn(traces, u"LvCallback.cpp"));
        list_.Reset();
        panel_->Destroy();
        panel_.Reset();
    }
}

// Attaching with no parent, then with a parent that has no item kListId + 1, leaves list_ null
// both times and traces.
TEST_F(ListViewTest, AttachFailsWithoutParentWindowOrTemplateItem)
{
    AddTemplates();
    panel_ = MakePanel(kOwnerDataTemplate, 0);
    ZorTraceCapture traces;
    ZorUiListViewParams params;
    params.controlId = kListId;
    XZorUiListViewControl::Attach(params, list_);
    EXPECT_FALSE(list_);
    params.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    params.controlId = kListId + 1;
    XZorUiListViewControl::Attach(params, list_);
    EXPECT_FALSE(list_);
    EXPECT_GE(traces.Count(), 2u);
}

TEST_F(ListViewTest, ClickedRowIsReportedAndRemembered)
{
    rows_->count = 20;
    // Row 7 shows without its Value text, and the selected-rows answer is
    // always empty: both are traced.
    const ZorTraceCapture traces;
    Attach();
    // Seeded with 9 to show that GetSelectedRow writes -1 when nothing is selected.
    int64_t row = 9;
    EXPECT_FALSE(list_->GetSelectedRow(row));
    EXPECT_EQ(row, -1);

    const pui::RECT bounds = RowRect(3, true);
    // A click 40 pixels into row 3 logs one select event and is remembered as the selected row.
    uitest::Click(ListWindow(), pui::POINT{bounds.left + 40, (bounds.top + bounds.bottom) / 2});
    uitest::RunUntilIdle();
    EXPECT_EQ(rows_->events, std::vector<std::string>{"select 3 1"});
    EXPECT_TRUE(list_->GetSelectedRow(row));
    EXPECT_EQ(row, 3);
    CZorPtr<IZorArray> selected;
    list_->GetSelectedRows(selected);
    ASSERT_TRUE(selected);
    // GetSelectedRows answers an empty array even with a row selected, which is traced.
    EXPECT_EQ(selected->GetCount(), 0u);

    // HitTest finds row 3 just inside its top edge.
    EXPECT_TRUE(list_->HitTest(CZorUiPoint::New(bounds.left + 40, bounds.top + 1).Get(), row));
    EXPECT_EQ(row, 3);
    const pui::RECT last = RowRect(19, true);
    // 400 pixels below the last row lies outside every row, so HitTest answers false.
    EXPECT_FALSE(list_->HitTest(CZorUiPoint::New(bounds.left + 40, last.bottom + 400).Get(), row));

    rows_->events.clear();
    // Selecting from code is reported to the callback just as a click is.
    list_->SetRowSelected(5, true);
    EXPECT_EQ(rows_->events, (std::vector<std::string>{"select 5 1"}));
    EXPECT_TRUE(list_->GetSelectedRow(row));
    EXPECT_EQ(row, 5);

    // A focus change alone is no change of selection.
    rows_->events.clear();
    pui::LVITEMW focus;
    focus.stateMask = pui::LVIS_FOCUSED;
    focus.state = pui::LVIS_FOCUSED;
    // Only the focus bit is changed on row 8, so no select event is logged and the remembered row
    // stays 5.
    pui::SendMessageW(ListWindow(), pui::LVM_SETITEMSTATE, 8, reinterpret_cast<pui::LPARAM>(&focus));
    EXPECT_TRUE(rows_->events.empty());
    EXPECT_TRUE(list_->GetSelectedRow(row));
    EXPECT_EQ(row, 5);

    // Deselecting logs the change and leaves no remembered row.
    list_->SetRowSelected(5, false);
    EXPECT_EQ(rows_->events, (std::vector<std::string>{"select 5 0"}));
    EXPECT_FALSE(list_->GetSelectedRow(row));
}

TEST_F(ListViewTest, EditedLabelReachesTheCallback)
{
    rows_->count = 10;
    const ZorTraceCapture traces;  // row 7 shows without its Value text
    Attach();
    // The first click selects row 4, so in each pass the click lands on an already selected row
    // and starts editing its label.
    ClickLabel(4);
    struct Case {
        int key;
        const char* event;
    };
    // Return commits the typed text 3. Escape cancels, which reaches the callback as a null text.
    // The reserved argument is 0 in both cases.
    for (const Case c : {Case{pui::VK_RETURN, "edit 4 0 3"}, Case{pui::VK_ESCAPE, "edit 4 0 null"}}) {
        rows_->events.clear();
        ClickLabel(4);
        uitest::TypeText(PanelWindow(), u"3");
        uitest::PressKey(PanelWindow(), c.key);
        uitest::RunUntilIdle();
        EXPECT_EQ(rows_->events, std::vector<std::string>{c.event});
    }
}

// Three columns replace the two. CColumn with alignment 3 gives a right-aligned column and with
// alignment 1 a left one, while the standard column with 3 gives a left one. Cells now follow the
// new ids, so column 0 shows the Value text. An empty array removes every column and is kept as it
// was given.
TEST_F(ListViewTest, SetColumnsReplacesEveryColumn)
{
    rows_->count = 3;
    Attach();
    auto columns = ZorNew<CZorArrayV>();
    columns->Append(ZorNew<CColumn>(kValueColumn, 3)->AsBase());
    columns->Append(ZorNew<CColumn>(kNameColumn, 1)->AsBase());
    columns->Append(ZorNew<CZorUiStdLvColumn>(kNameColumn, u"Std", 3, 70)->AsBase());
    list_->SetColumns(columns.Get());

    struct Expected {
        int fmt;
        int width;
        const char16_t* title;
    };
    const Expected expected[] = {{pui::LVCFMT_RIGHT, 90, u""}, {pui::LVCFMT_LEFT, 90, u""}, {pui::LVCFMT_LEFT, 70, u"Std"}};
    // Looping to 4 checks that no fourth column is left over.
    for (int at = 0; at < 4; ++at) {
        char16_t title[16] = {};
        pui::LVCOLUMNW column;
        column.mask = pui::LVCF_FMT | pui::LVCF_WIDTH | pui::LVCF_TEXT;
        column.pszText = title;
        column.cchTextMax = 16;
        const bool exists = pui::SendMessageW(ListWindow(), pui::LVM_GETCOLUMNW, static_cast<pui::WPARAM>(at),
                                              reinterpret_cast<pui::LPARAM>(&column)) != 0;
        ASSERT_EQ(exists, at < 3) << at;
        if (!exists)
            break;
        EXPECT_EQ(column.fmt, expected[at].fmt) << at;
        EXPECT_EQ(column.cx, expected[at].width) << at;
        EXPECT_EQ(std::u16string(title), expected[at].title) << at;
    }
    EXPECT_EQ(Cell(1, 0), u"Value 1") << "cells follow the new columns' ids";
    EXPECT_EQ(Cell(1, 2), u"Name 1");

    // Setting an empty array must remove every column the list had.
    auto empty = ZorNew<CZorArrayV>();
    list_->SetColumns(empty.Get());
    pui::LVCOLUMNW column;
    EXPECT_FALSE(pui::SendMessageW(ListWindow(), pui::LVM_GETCOLUMNW, 0, reinterpret_cast<pui::LPARAM>(&column)));
    CZorPtr<IZorArray> kept;
    list_->GetColumns(kept);
    EXPECT_EQ(kept.Get(), static_cast<IZorArray*>(empty.Get()));
}

TEST_F(ListViewTest, DeletingTheOnlyRowClearsTheSelectionFirst)
{
    struct Case {
        uint64_t rows;
        std::vector<std::string> events;
        int64_t selectedAfter;
    };
    // With one row, deleting it first deselects it (select 0 0) and no row stays selected. With
    // two rows, only the delete is logged and row 0 is still the remembered row.
    const Case cases[] = {{1, {"select 0 0", "delete 0"}, -1}, {2, {"delete 0"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        rows_->count = c.rows;
        Attach();
        list_->SetRowSelected(0, true);
        rows_->events.clear();
        // Only iItem matters here; Notify fills the header.
        pui::NMLISTVIEW deleted;
        deleted.iItem = 0;
        Notify(pui::LVN_DELETEITEM, deleted.hdr);
        EXPECT_EQ(rows_->events, c.events);
        int64_t row = 9;
        EXPECT_EQ(list_->GetSelectedRow(row), c.selectedAfter >= 0);
        EXPECT_EQ(row, c.selectedAfter);
        list_.Reset();
        panel_->Destroy();
        panel_.Reset();
    }
}

// Setting selected and focused gives state word 3. Clearing only focus then gives 1, so in the
// word selected is bit 1 and focused is bit 2.
TEST_F(ListViewTest, RowStateWordTravelsInTheRowsParameter)
{
    rows_->count = 5;
    rows_->imageId = kImageId;
    Attach(kOwnerDataTemplate, Images());
    pui::NMLVDISPINFOW change;
    change.item.mask = pui::LVIF_STATE;
    change.item.iItem = 2;
    change.item.state = pui::LVIS_SELECTED | pui::LVIS_FOCUSED;
    change.item.stateMask = pui::LVIS_SELECTED | pui::LVIS_FOCUSED;
    // The handler reads the current word from lParam, so each change starts from the row's present
    // value.
    change.item.lParam = RowParam(2);
    Notify(pui::LVN_SETDISPINFOW, change.hdr);
    EXPECT_EQ(RowParam(2), 3);

    change.item.state = 0;
    change.item.stateMask = pui::LVIS_FOCUSED;
    change.item.lParam = RowParam(2);
    Notify(pui::LVN_SETDISPINFOW, change.hdr);
    EXPECT_EQ(RowParam(2), 1) << "only the bits in the state mask change";

    // Display requests turn the word into state bits and hand it to the row.
    pui::NMLVDISPINFOW request;
    // The reply holds only LVIS_SELECTED, taken from word 1 whatever state the request carried,
    // and the row receives word 1. iImage starts at -5 so that a filled index is visible: kImageId
    // is index 0 in the list.
    request.item.mask = pui::LVIF_STATE | pui::LVIF_IMAGE;
    request.item.iItem = 2;
    request.item.state = pui::LVIS_FOCUSED;
    request.item.stateMask = pui::LVIS_SELECTED | pui::LVIS_FOCUSED;
    request.item.iImage = -5;
    request.item.lParam = RowParam(2);
    rows_->stateWords.clear();
    Notify(pui::LVN_GETDISPINFOW, request.hdr);
    EXPECT_EQ(request.item.state, pui::LVIS_SELECTED);
    EXPECT_EQ(rows_->stateWords, std::vector<uint64_t>{1});
    EXPECT_EQ(request.item.iImage, 0) << "the image list's index of the row's image";

    // With image id 0, iImage is left untouched.
    rows_->imageId = 0;
    request.item.iImage = -5;
    Notify(pui::LVN_GETDISPINFOW, request.hdr);
    EXPECT_EQ(request.item.iImage, -5) << "image id 0 shows no image";

    // RefreshRow resets the row's state word to 0.
    list_->RefreshRow(2);
    EXPECT_EQ(RowParam(2), 0);
}

TEST_F(ListViewTest, DisplayRequestsForMissingRowsFillNothing)
{
    // Row 5 is past a count of 5, row -1 is before the start, and noRows makes GetRow answer null.
    // Each case leaves the buffer's 'k' untouched and is traced by the callback handler.
    rows_->count = 5;
    Attach();
    struct Case {
        int row;
        bool noRows;
    };
    for (const Case c : {Case{5, false}, Case{-1, false}, Case{1, true}}) {
        rows_->noRows = c.noRows;
        ZorTraceCapture traces;
        char16_t buffer[8] = {u'k', 0};
        pui::NMLVDISPINFOW request;
        request.item.mask = pui::LVIF_TEXT;
        request.item.iItem = c.row;
        request.item.pszText = buffer;
        request.item.cchTextMax = 8;
        Notify(pui::LVN_GETDISPINFOW, request.hdr);
        EXPECT_EQ(std::u16string(buffer), u"k") << c.row;
        EXPECT_TRUE(TracedIn(traces, u"LvCallback.cpp")) << c.row;
    }

    // Without a callback, and for codes outside the table, the handler
    // leaves the notification to the window.
    auto handler = ZorNew<CZorUiWinLvCallback>(CZorPtr<IZorUiWinImageList>());
    pui::NMHDR header;
    header.code = static_cast<pui::UINT>(pui::LVN_ITEMCHANGED);
    int64_t result = 5;
    EXPECT_EQ(handler->OnNotify(&header, list_.Get(), nullptr, result), 1);
    EXPECT_EQ(result, 0);
    header.code = static_cast<pui::UINT>(-150);
    EXPECT_EQ(handler->OnNotify(&header, list_.Get(), rows_.Get(), result), 1);
}

TEST_F(ListViewTest, SnapshotShowsRowTextAndItsImage)
{
    rows_->count = 40;
    rows_->imageId = kImageId;
    const ZorTraceCapture traces;  // row 7 shows without its Value text
    Attach(kOwnerDataTemplate, Images());
    uitest::RunUntilIdle();
    const uitest::Snapshot shot(ListWindow());
    // Saves the snapshot under a name so the drawing can be looked at later.
    shot.Save("ListViewRows");

    const pui::RECT label = RowRect(0, false);
    // More than 10 dark pixels in row 0's label shows its text was drawn.
    EXPECT_GT(shot.CountDark(label), 10) << "row 0's text is drawn";
    const pui::RECT bounds = RowRect(0, true);
    // Counts pixels of the image colour in row 0 left of the label, where the list draws the item
    // image. The magenta corner is masked, so it does not count.
    int coloured = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < label.left; ++x)
            coloured += shot.Pixel(x, y) == kImageColour;
    EXPECT_GT(coloured, 100) << "the image list's image is drawn before the label";
}

using StdListViewItemTest = UiLeakCheckTest;

// SetText and SetItemText both replace a column's text. SetTextString keeps the very string object
// it is given, and null clears the text. An unknown column gives null. GetImage answers the id
// given at construction, whatever the state word.
TEST_F(StdListViewItemTest, TextsAreKeptByColumnAndReplaced)
{
    auto item = ZorNew<CZorUiStdListViewItem>(kImageId);
    item->SetText(kNameColumn, u"first");
    item->SetItemText(kNameColumn, u"second");
    CZorPtr<IZorString> value = XZorString::Of(u"value");
    item->SetTextString(kValueColumn, value.Get());

    CZorPtr<IZorString> text;
    item->GetText(kNameColumn, text);
    EXPECT_EQ(XZorString::View(text), u"second");
    item->GetText(kValueColumn, text);
    EXPECT_EQ(text.Get(), value.Get());
    item->SetTextString(kValueColumn, nullptr);
    item->GetText(kValueColumn, text);
    EXPECT_FALSE(text);
    item->GetText(42, text);
    EXPECT_FALSE(text);
    EXPECT_EQ(item->GetImage(0), kImageId);
    EXPECT_EQ(item->GetImage(3), kImageId);
}

} // namespace
