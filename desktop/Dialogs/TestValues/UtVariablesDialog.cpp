/*
 * Shows the test values of a model's variables in an owner-data list and writes the edited values
 * back. The constructor reads the owner's maps into rows_, one row per variable, each with a list
 * item that holds its name and value text. The list fetches rows through GetRow, and label edits
 * land in them through OnEndLabelEdit. GetControl creates the list and the error edit itself,
 * OnCreate disables Assign when there are no optimal values, and OnOk parses every row's text into
 * fresh discrete and real maps for the owner. Only the graph template carries Assign, which
 * reloads the rows from the optimal maps.
 */
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Application/Application.h"
#include "project/storage/Storage/Storage.h"
#include "desktop/Nodes/Tabs/CompileErrorText.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/Edit/EditField.h"
#include "ui/Frame/Control/ListView/ListViewControl.h"
#include "ui/Frame/Control/ListView/StdLvColumn.h"
#include "ui/Geometry/Rectangle.h"

#include <algorithm>
#include <utility>

namespace pui = zor::platform::ui;

namespace {

constexpr pui::DWORD kDialogStyle = 0x80c800c8;
// With LVS_OWNERDATA the list holds no items of its own; it asks GetRow for each row by index.
constexpr pui::DWORD kListStyle = pui::WS_VISIBLE | pui::WS_BORDER | pui::WS_TABSTOP | pui::LVS_REPORT |
                                  pui::LVS_SINGLESEL | pui::LVS_OWNERDATA | pui::LVS_SHAREIMAGELISTS |
                                  pui::LVS_EDITLABELS | pui::LVS_NOSORTHEADER;
pui::DialogItemTemplate Item(const char16_t* className, const char16_t* text, uint64_t id, int x, int y, int cx,
                             int cy, pui::DWORD style)
{
    return pui::DialogItemTemplate{className, text, static_cast<int>(id), x, y, cx, cy, style, 0};
}

// The controls both templates share, the list and the error edit in one
// place between the heading and the buttons.
std::vector<pui::DialogItemTemplate> CommonItems(const char16_t* heading, int buttonsTop)
{
    // The list and the error edit share one rectangle: the list is hidden when there are no rows,
    // and the edit shows only when there is a compile error.
    return {QmdeStaticText(heading, 7, 7, 246, 18),
            QmdeStaticText(u"Click on a variable to change its value", 7, 27, 246, 8),
            Item(u"SysListView32", u"", CQmdeUtVariablesDialog::kListId, 7, 38, 246, 128, kListStyle),
            QmdeMessageEdit(CQmdeUtVariablesDialog::kErrorEditId, 7, 38, 246, 128),
            Item(u"Button", u"OK", pui::IDOK, 141, buttonsTop, 50, 14,
                 pui::WS_VISIBLE | pui::WS_TABSTOP | pui::BS_DEFPUSHBUTTON),
            Item(u"Button", u"Cancel", pui::IDCANCEL, 203, buttonsTop, 50, 14, pui::WS_VISIBLE | pui::WS_TABSTOP)};
}

CZorPtr<IZorString> RealText(double value)
{
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::Format(b, u"%g", value);
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

// The rows' images: the application's tree image list.
CZorPtr<IZorBase> TreeImages()
{
    return CZorPtr<IZorBase>::Query(CQmdeApplication::GetTreeImageList());
}

} // namespace

QmdeVariableColumnWidths QmdeVariableColumnsFor(int64_t listWidth)
{
    // A narrow or unknown width, including 0 when the list has no rectangle, gets the fixed widths
    // 155 and 150; otherwise each column takes half of the width less 10, so 300 gives 145 and
    // 145.
    if (listWidth < 100)
        return {155, 150};
    return {(listWidth - 10) / 2, (listWidth - 10) / 2};
}

CQmdeUtVariablesDialog::CQmdeUtVariablesDialog(IZorBase* owner)
{
    // An owner that is not IQmdeModelUtVariables leaves the dialog with no rows and no owner, and
    // OK then writes nothing.
    owner_.QueryFrom(owner);
    if (!owner_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    // A compile error keeps rows_ empty, and GetControl shows the error text in place of the list.
    compileError_ = owner_->GetTestValues(discrete, real);
    // Without a real map the owner has no compiled variables to show.
    if (!compileError_ && real)
        BuildRows(discrete.Get(), real.Get(), rows_);
}

CQmdeUtVariablesDialog::CQmdeUtVariablesDialog(IZorBase* owner, IZorObjectMap* optimalDiscrete,
                                               IZorObjectMap* optimalReal)
    : CQmdeUtVariablesDialog(owner)
{
    optimalDiscrete_.Assign(optimalDiscrete);
    optimalReal_.Assign(optimalReal);
    std::vector<Row> optimal;
    // BuildRows succeeds with no rows when both optimal maps are null, so Assign is enabled only
    // when the optimal maps give at least one row.
    hasOptimal_ = BuildRows(optimalDiscrete, optimalReal, optimal) && !optimal.empty();
}

void CQmdeUtVariablesDialog::AddResources(pui::HINSTANCE instance)
{
    QmdeAddDialogTemplate(
        instance, kTemplateId, u"Test Variable Values", 260, 196, kDialogStyle,
        CommonItems(u"The following variable values will be used to generate historical data for the testing:", 175));
    auto graph = CommonItems(
        u"The following variable values will be used to calculate historical values for the Graphs:", 215);
    graph.push_back(QmdeGroupBox(u"", 7, 170, 246, 38));
    graph.push_back(QmdeStaticText(
        u"Click on this button to assign all the variables to the values obtained from the optimization results:", 13,
        180, 160, 24));
    graph.push_back(Item(u"Button", u"&Assign to Optimal", kAssignId, 181, 184, 66, 14,
                         pui::WS_VISIBLE | pui::WS_TABSTOP));
    QmdeAddDialogTemplate(instance, kGraphTemplateId, u"Test Variable Values", 260, 236, kDialogStyle,
                          std::move(graph));
}

bool CQmdeUtVariablesDialog::BuildRows(IZorObjectMap* discrete, IZorObjectMap* real, std::vector<Row>& out)
{
    // out is emptied at once and filled only at the end, so a failure partway through leaves it
    // empty rather than half built.
    out.clear();
    std::vector<Row> rows;
    // Discrete rows come first and real rows after them, each in the order its map's cursor
    // yields.
    for (IZorObjectMap* map : {discrete, real}) {
        if (!map)
            continue;
        const bool isDiscrete = map == discrete;
        CZorPtr<IZorObjectMapCursor> cursor;
        map->NewCursor(cursor);
        for (cursor->Reset(); cursor->Next();) {
            CZorPtr<IZorBase> key;
            CZorPtr<IZorBase> value;
            cursor->GetKey(key);
            cursor->GetValue(value);
            Row row;
            row.name.QueryFrom(key);
            row.discrete = isDiscrete;
            row.item = ZorNew<CZorUiStdListViewItem>(isDiscrete ? kDiscreteIcon : kRealIcon);
            if (isDiscrete) {
                const auto index = CZorPtr<IZorInteger>::Query(value);
                // Any entry whose key is not a string, or whose value is not of its map's kind,
                // stops the whole build with false.
                if (!row.name || !index) {
                    ZOR_TRACE();
                    return false;
                }
                row.loadedIndex = index->GetValue();
                CZorPtr<IZorString> shown;
                // Shown 1-based; the wrap-around of the largest index is harmless text.
                XZorSystem::IntegerToString(shown, static_cast<int64_t>(static_cast<uint64_t>(row.loadedIndex) + 1));
                row.item->SetTextString(kValueColumn, shown.Get());
            } else {
                const auto number = CZorPtr<IZorReal>::Query(value);
                if (!row.name || !number) {
                    ZOR_TRACE();
                    return false;
                }
                row.item->SetTextString(kValueColumn, RealText(number->GetValue()).Get());
            }
            row.item->SetTextString(kNameColumn, row.name.Get());
            rows.push_back(std::move(row));
        }
    }
    out = std::move(rows);
    return true;
}

void CQmdeUtVariablesDialog::OnAttach(IZorUiWindow* window)
{
    dialog_.QueryFrom(window);
    if (!dialog_)
        ZOR_TRACE();
}

void CQmdeUtVariablesDialog::OnDetach()
{
    list_.Reset();
    dialog_.Reset();
}

void CQmdeUtVariablesDialog::OnCreate()
{
    if (hasOptimal_ || !dialog_)
        return;
    CZorPtr<IZorUiFrame> assign;
    // The test template has no Assign button, so nothing is found and nothing changes.
    dialog_->GetControl(kAssignId, assign);
    if (assign)
        assign->Enable(false);
}

bool CQmdeUtVariablesDialog::OnCommand(uint64_t command)
{
    if (command != kAssignId)
        return false;
    // Built anew at every press, so edits made after an earlier press go.
    BuildRows(optimalDiscrete_.Get(), optimalReal_.Get(), rows_);
    // With no list yet, only rows_ is replaced.
    if (list_) {
        list_->SetRowCount(rows_.size());
        ShowList();
        list_->Redraw();
    }
    return true;
}

void CQmdeUtVariablesDialog::ShowList()
{
    // A hidden list leaves the shared rectangle to the error edit whenever that edit shows.
    if (rows_.empty()) {
        list_->Hide(true);
        return;
    }
    CZorPtr<IZorUiRectangle> rectangle;
    list_->GetRectangle(rectangle);
    const QmdeVariableColumnWidths widths = QmdeVariableColumnsFor(rectangle ? rectangle->GetWidth() : 0);
    // The value comes first: it is the column the list edits in place.
    auto columns = ZorNew<CZorArrayV>();
    columns->Append(ZorNew<CZorUiStdLvColumn>(kValueColumn, u"Value", 0, widths.value)->AsBase());
    columns->Append(ZorNew<CZorUiStdLvColumn>(kNameColumn, u"Name", 0, widths.name)->AsBase());
    list_->SetColumns(columns.Get());
    list_->Hide(false);
}

void CQmdeUtVariablesDialog::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    out.Reset();
    // Ids other than the list and the error edit come back with a null out and wrap true; the two
    // controls made here report wrap false.
    wrap = true;
    if (id == kListId) {
        wrap = false;
        ZorUiListViewParams params;
        params.parent.Assign(static_cast<IZorUiWindow*>(dialog_.Get()));
        params.callback.Assign(static_cast<IZorUiListViewCallback*>(this));
        params.imageList = TreeImages();
        params.controlId = static_cast<int32_t>(kListId);
        params.fullRowSelect = true;
        params.gridLines = true;
        // If Attach fails, list_ stays null and so does out.
        XZorUiListViewControl::Attach(params, list_);
        if (!list_)
            return;
        ShowList();
        out = list_;
    } else if (id == kErrorEditId) {
        wrap = false;
        ZorUiTextControlParams params;
        params.parent.Assign(static_cast<IZorUiWindow*>(dialog_.Get()));
        params.controlId = static_cast<int32_t>(kErrorEditId);
        params.readOnly = true;
        if (compileError_)
            params.text = QmdeCompileErrorText(u"*** Error compiling the model: ***", compileError_.Get());
        CZorPtr<IZorUiEditControl> edit;
        XZorUiEditControl::Attach(params, edit);
        if (!edit)
            return;
        // Hidden when the model compiled, so the list shows in its place.
        edit->Hide(!compileError_);
        out = edit;
    }
}

void CQmdeUtVariablesDialog::GetRow(uint64_t index, CZorPtr<IZorUiListViewItem>& out)
{
    out.Reset();
    if (index < rows_.size())
        out = rows_[index].item;
}

bool CQmdeUtVariablesDialog::OnEndLabelEdit(uint64_t row, uint64_t columnId, const char16_t* text)
{
    // A null text returns false, and the row keeps its old text.
    if (!text)
        return false;
    if (row >= rows_.size()) {
        ZOR_TRACE();
        return false;
    }
    // The list passes 0 for its label, which is the value.
    rows_[row].item->SetText(columnId == 0 ? kValueColumn : columnId, text);
    return true;
}

bool CQmdeUtVariablesDialog::OnOk()
{
    // With no rows, which includes the compile-error case, nothing is written and OK still returns
    // true.
    if (rows_.empty() || !owner_)
        return true;
    CZorPtr<IZorObjectMap> counts;
    // counts may be null or may lack a variable; such a variable gets no upper bound.
    owner_->GetDiscreteCounts(counts);
    XZorObjectMap::Builder discrete;
    XZorObjectMap::New(discrete);
    XZorObjectMap::Builder real;
    XZorObjectMap::New(real);
    for (const Row& row : rows_) {
        CZorPtr<IZorString> text;
        row.item->GetText(kValueColumn, text);
        const std::u16string_view typed = XZorString::View(text);
        if (row.discrete) {
            // An index outside the variable's values would reach the history
            // generator and the graphs: a number is held to 1 .. count, and
            // text that is no number keeps the value the row was loaded with.
            int64_t index = row.loadedIndex;
            int64_t read = 0;
            if (XZorUiEditField::ScanInteger(typed, read)) {
                int64_t count = 0;
                if (counts) {
                    CZorPtr<IZorBase> value;
                    counts->Get(value, row.name.Get(), nullptr);
                    if (const auto known = CZorPtr<IZorInteger>::Query(value))
                        count = known->GetValue();
                }
                if (count > 0)
                    read = std::min(read, count);
                // With a count of 4, "7" is clamped to 4 and stores 3, "2" stores 1, and "0" or
                // "-5" store 0; with no count, "9" stores 8.
                index = std::max<int64_t>(read, 1) - 1;
            }
            discrete->Set(row.name.Get(), ZorNew<CZorInteger>(index)->AsBase());
        } else {
            double value = 0.0;
            // The real text is scanned into value, which starts at 0.0.
            XZorUiEditField::ScanReal(typed, value);
            real->Set(row.name.Get(), ZorNew<CZorReal>(value)->AsBase());
        }
    }
    CZorPtr<IZorObjectMap> discreteMap;
    XZorObjectMap::Freeze(discrete, discreteMap);
    CZorPtr<IZorObjectMap> realMap;
    XZorObjectMap::Freeze(real, realMap);
    // Both maps are handed over even when one has no entries, and the owner keeps each as its map.
    owner_->SetTestValues(discreteMap.Get(), realMap.Get());
    return true;
}
