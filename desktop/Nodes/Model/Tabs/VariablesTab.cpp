/*
 * Builds the Variables tab from one compile in the constructor. Name-only rows are read first,
 * then the node's best values, and rows that carry values replace the name rows when there are
 * any. An owner-data list view pulls the rows through GetRowCount and GetRow. GetControl makes the
 * list, the linearity text and the error edit, while GetTemplateId switches to the error template
 * whenever compileError_ is set.
 */
#include "desktop/Nodes/Model/Tabs/VariablesTab.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Application/Application.h"
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/ModelVariablesReader.h"
#include "desktop/Nodes/Tabs/CompileErrorText.h"
#include "desktop/Nodes/Tabs/FormattedText.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/Optimization/RealVariable.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Styles.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/ListView/ListViewControl.h"
#include "ui/Frame/Control/ListView/StdListViewItem.h"
#include "ui/Frame/Control/ListView/StdLvColumn.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Geometry/Rectangle.h"

#include <algorithm>

namespace pui = zor::platform::ui;

namespace {

// These are shared with the test values dialog, so both lists use the same column ids and icons.
constexpr uint64_t kNameColumn = CQmdeUtVariablesDialog::kNameColumn;
constexpr uint64_t kValueColumn = CQmdeUtVariablesDialog::kValueColumn;
constexpr uint64_t kDiscreteIcon = CQmdeUtVariablesDialog::kDiscreteIcon;
constexpr uint64_t kRealIcon = CQmdeUtVariablesDialog::kRealIcon;

// A row without a value leaves its value column unset, and RowsHaveValues reads that as a list of
// names only.
CZorPtr<CZorUiStdListViewItem> NewRow(uint64_t icon, IZorString* name, IZorString* value)
{
    auto row = ZorNew<CZorUiStdListViewItem>(icon);
    row->SetTextString(kNameColumn, name);
    if (value)
        row->SetTextString(kValueColumn, value);
    return row;
}

// Appends a names-only row per variable; false (traced) at one without a name.
template <class Variable>
bool AppendNames(XZorArray::Builder& b, IZorArray* variables, uint64_t icon)
{
    // A null array appends nothing and succeeds.
    for (uint64_t k = 0; variables && k < variables->GetCount(); ++k) {
        CZorPtr<IZorString> name;
        // An element of another type leaves name null, and the whole list is then dropped.
        if (const auto variable = ZorArrayGetAs<Variable>(variables, k))
            variable->GetId(name);
        if (!name) {
            ZOR_TRACE();
            return false;
        }
        XZorArray::Append(b, static_cast<IZorUiListViewItem*>(NewRow(icon, name.Get(), nullptr).Get()));
    }
    return true;
}

// Returns only the compile error. A model without variables, or a variable without a name, leaves
// rows null with no error, and linear is whatever the reader set.
CZorPtr<IZorRc> NamesOnlyRows(IQmdeNodeModel* model, CZorPtr<IZorArray>& rows, bool& linear)
{
    CZorPtr<IZorArray> discrete;
    CZorPtr<IZorArray> real;
    if (CZorPtr<IZorRc> rc = QmdeReadModelVariables(model, discrete, real, &linear))
        return rc;
    if (!discrete && !real)
        return nullptr;
    XZorArray::Builder b;
    XZorArray::New(b);
    // A failure here drops every row but is not reported as a compile error.
    if (!AppendNames<IQmcxDiscreteVariable>(b, discrete.Get(), kDiscreteIcon) ||
        !AppendNames<IQmcxRealVariable>(b, real.Get(), kRealIcon))
        return nullptr;
    XZorArray::Freeze(b, rows);
    return nullptr;
}

// Appends a row per entry, its value written by format; false (traced) at
// an entry of another kind.
template <class Value, class Format>
bool AppendValues(XZorArray::Builder& b, IZorObjectMap* values, uint64_t icon, Format format)
{
    if (!values)
        return true;
    CZorPtr<IZorObjectMapCursor> cursor;
    values->NewCursor(cursor);
    for (cursor->Reset(); cursor->Next();) {
        CZorPtr<IZorBase> key;
        CZorPtr<IZorBase> value;
        cursor->GetKey(key);
        cursor->GetValue(value);
        const auto name = CZorPtr<IZorString>::Query(key);
        const auto typed = CZorPtr<Value>::Query(value);
        if (!name || !typed) {
            ZOR_TRACE();
            return false;
        }
        // format turns the typed value into the value column's text.
        const auto row = NewRow(icon, name.Get(), format(typed.Get()).Get());
        XZorArray::Append(b, static_cast<IZorUiListViewItem*>(row.Get()));
    }
    return true;
}

CZorPtr<IZorRc> RowsWithValues(IQmdeNodeModel* model, CZorPtr<IZorArray>& rows)
{
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    bool found = false;
    // found stays false when the node holds no best values; rows then stay null and the
    // constructor keeps the name-only rows.
    if (CZorPtr<IZorRc> rc = QmdeReadBestValues(model, discrete, real, found))
        return rc;
    if (!found)
        return nullptr;
    XZorArray::Builder b;
    XZorArray::New(b);
    // Discrete values are stored as zero-based indices and shown one-based, so index 0 shows as 1.
    const auto index = [](IZorInteger* v) {
        CZorPtr<IZorString> text;
        XZorSystem::IntegerToString(text, v->GetValue() + 1);
        return text;
    };
    // %g keeps short values short, so 0.5 shows as 0.5.
    const auto real_ = [](IZorReal* v) { return QmdeFormatted(u"%g", v->GetValue()); };
    if (!AppendValues<IZorInteger>(b, discrete.Get(), kDiscreteIcon, index) ||
        !AppendValues<IZorReal>(b, real.Get(), kRealIcon, real_))
        return nullptr;
    XZorArray::Freeze(b, rows);
    // Empty maps give an empty array, which is reset so that the constructor falls back to the
    // name-only rows.
    if (rows && rows->GetCount() == 0)
        rows.Reset();
    return nullptr;
}

} // namespace

CQmdeModelVariablesCallback::CQmdeModelVariablesCallback(IZorStnKey* key)
    : CQmdeNodeTab(key, {.classId = kClassId, .focusStaysInTree = true, .helpTopic = u"Node.Model.Variables.htm"})
{
    const auto model = QmdeNodeUnderKey<IQmdeNodeModel>(held_.Get());
    CZorPtr<IZorArray> namesOnly;
    // A compile error stops here, and the panel then uses the error template. linear_ is forced to
    // false so that IsLinear never reports a failed model as linear.
    compileError_ = NamesOnlyRows(model.Get(), namesOnly, linear_);
    if (compileError_) {
        linear_ = false;
        return;
    }
    CZorPtr<IZorArray> withValues;
    // An error on this second read keeps the linear_ value from the first read and leaves rows_
    // null.
    compileError_ = RowsWithValues(model.Get(), withValues);
    if (compileError_)
        return;
    // rows_ is built wholly by one of the two readers.
    rows_ = withValues ? withValues : namesOnly;
}

void CQmdeModelVariablesCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kTemplateId, 330, 226,
        {QmdeStaticText(u"Complexity:", 7, 7, 60, 8),
         pui::DialogItemTemplate{u"Static", u"Static", static_cast<int>(kLinearity), 70, 7, 200, 8, pui::WS_VISIBLE, 0},
         QmdeStaticText(u"Optimization variables:", 7, 22, 120, 8),
         // The list shows the application's image list, which it must not
         // destroy when the tab goes: the tree shows the same images.
         pui::DialogItemTemplate{u"SysListView32", u"", static_cast<int>(kList), 7, 34, 316, 185,
                                 pui::WS_TABSTOP | pui::WS_BORDER | pui::LVS_REPORT | pui::LVS_SINGLESEL |
                                     pui::LVS_OWNERDATA | pui::LVS_SHAREIMAGELISTS,
                                 0}});
    // This template holds only the error edit; GetTemplateId picks it while compileError_ is set.
    QmdeAddPanelTemplate(instance, kErrorTemplateId, 330, 226, {QmdeMessageEdit(kErrorEdit, 7, 7, 316, 212)});
}

bool CQmdeModelVariablesCallback::RowsHaveValues()
{
    // Because all rows come from one reader, the first row tells whether every row carries a
    // value; with no rows the answer is false.
    const auto first = rows_ && rows_->GetCount() > 0 ? ZorArrayGetAs<IZorUiListViewItem>(rows_.Get(), 0) : nullptr;
    CZorPtr<IZorString> value;
    if (first)
        first->GetText(kValueColumn, value);
    return static_cast<bool>(value);
}

void CQmdeModelVariablesCallback::OnCreate()
{
    if (!panel_)
        return;
    CZorPtr<IZorUiFrame> list;
    panel_->GetControl(kList, list);
    if (!list)
        return;
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    CZorPtr<IZorUiRectangle> at;
    list->GetRectangle(at);
    if (!size || !at)
        return;
    // Keeps the template's top and sets the other edges 2 units from the panel's client edges.
    list->Move(ZorNew<CZorUiRectangle>(2, at->GetTop(), size->GetX() - 2, size->GetY() - 2).Get());
    panel_->SetAnchor(kList, false, false, true, true);
}

void CQmdeModelVariablesCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    out.Reset();
    // Ids other than the three handled below come back with no control and wrap left true.
    wrap = true;
    if (id == kList) {
        wrap = false;
        const bool values = RowsHaveValues();
        ZorUiListViewParams params;
        params.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
        params.callback.Assign(static_cast<IZorUiListViewCallback*>(this));
        params.imageList = CQmdeApplication::GetTreeImageList();
        params.controlId = static_cast<int32_t>(kList);
        // Grid lines and full-row selection are turned on only when a value column exists.
        params.fullRowSelect = values;
        params.gridLines = values;
        CZorPtr<IZorUiListViewControl> control;
        XZorUiListViewControl::Attach(params, control);
        const auto frame = CZorPtr<IZorUiFrame>::Query(control);
        if (!frame)
            return;
        // With no variables the list is still attached and returned, but hidden and without
        // columns.
        if (GetRowCount() == 0) {
            frame->Hide(true);
            out = frame;
            return;
        }
        CZorPtr<IZorUiRectangle> at;
        frame->GetRectangle(at);
        const int64_t w = at ? at->GetWidth() : 0;
        QmdeVariableColumnWidths widths = QmdeVariableColumnsFor(w);
        // Without values the one column takes the whole list.
        if (!values && widths.name + 15 < w)
            widths.name = w - 15;
        XZorArray::Builder columns;
        XZorArray::New(columns);
        XZorArray::Append(columns, ZorNew<CZorUiStdLvColumn>(kNameColumn, u"Name", 0, widths.name)->AsBase());
        if (values)
            XZorArray::Append(columns, ZorNew<CZorUiStdLvColumn>(kValueColumn, u"Value", 0, widths.value)->AsBase());
        CZorPtr<IZorArray> frozen;
        XZorArray::Freeze(columns, frozen);
        control->SetColumns(frozen.Get());
        frame->Hide(false);
        out = frame;
        return;
    }
    if (id == kErrorEdit) {
        wrap = false;
        ZorUiTextControlParams params;
        params.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
        params.controlId = static_cast<int32_t>(kErrorEdit);
        params.readOnly = true;
        // The error text is set only after a failed compile; otherwise the edit stays empty and
        // hidden.
        if (compileError_)
            params.text = QmdeCompileErrorText(u"*** Error compiling the model: ***", compileError_.Get());
        CZorPtr<IZorUiEditControl> edit;
        XZorUiEditControl::Attach(params, edit);
        out = CZorPtr<IZorUiFrame>::Query(edit);
        if (out)
            out->Hide(!compileError_);
        return;
    }
    if (id == kLinearity) {
        wrap = false;
        // linear_ is false after a compile error, but that case uses the error template, which has
        // no such text.
        out = QmdeAttachPanelText(panel_.Get(), kLinearity,
                                  XZorString::Of(linear_ ? u"model is linear" : u"model is non-linear").Get());
    }
}

void CQmdeModelVariablesCallback::GetRow(uint64_t index, CZorPtr<IZorUiListViewItem>& out)
{
    out.Reset();
    // An index past the end, or a null rows_, answers null.
    if (rows_ && index < rows_->GetCount())
        out = ZorArrayGetAs<IZorUiListViewItem>(rows_.Get(), index);
}
