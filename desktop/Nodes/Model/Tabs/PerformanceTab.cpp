/*
 * Fills the model's performance tab in one of two layouts that the constructor chooses from the
 * node. The chart layout is used when the node has a model curve and no results error; otherwise
 * the not-completed layout shows the error text and the open-source button. In the chart layout,
 * OnCreate sets the index check box from the node's flag, and ShowChart builds the chart below the
 * heading from the node's curves, again on each click. GetControl attaches the heading and the
 * error edit, and puts a notice in place of the not-completed sentence when complete results
 * lacked only a yearly rate. OnDestroy and OnDetach note the check box so GetShowIndexPerformance
 * can still answer once the panel is gone.
 */
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/YearlyRate.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Application/ErrorMessages.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/PerformanceNotice.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "project/storage/Storage/Storage.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditControl.h"
#include "ui/Frame/Control/Text/TextControl.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

namespace pui = zor::platform::ui;

namespace {

// Between the chart and the panel's left, right and bottom edges.
constexpr int64_t kChartInset = 2;
// The chart data's kind, which every caller passes.
constexpr uint64_t kChartKind = 1;

// Every item is visible: the caller's style is added to WS_VISIBLE, the id is narrowed to int and
// the extended style is 0.
pui::DialogItemTemplate Item(const char16_t* className, const char16_t* text, uint64_t id, int x, int y, int cx,
                             int cy, pui::DWORD style)
{
    return {className, text, static_cast<int>(id), x, y, cx, cy, pui::WS_VISIBLE | style, 0};
}

// "*** " + caption + " ***", a blank line, then the message.
CZorPtr<IZorString> ErrorText(IZorRc* error)
{
    QmdeErrorMessage message;
    message.lineBreaks = true;
    QmdeBuildErrorMessage(message, error);
    XZorString::Builder b;
    XZorString::FromText(b, u"*** ");
    // A missing caption or text leaves its part of the message empty.
    XZorString::Append(b, message.caption ? message.caption->GetText() : u"");
    XZorString::Append(b, u" ***\r\n\r\n");
    XZorString::Append(b, message.text ? message.text->GetText() : u"");
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

} // namespace

CQmdeModelPerformanceCallback::CQmdeModelPerformanceCallback(IZorStnKey* key)
    : CQmdeNodeTab(key, {.classId = kClassId, .detachDropsPanel = true, .helpTopic = u"Node.Model.htm"})
{
    CZorPtr<IQmrtPerformanceInfo> model;
    CZorPtr<IQmrtPerformanceInfo> index;
    CZorPtr<IZorRc> shownError;
    const auto node = Model();
    if (node) {
        node->GetPerformanceInfos(model, index);
        node->GetResultsError(shownError);
    }
    // The error box takes the chart's place whenever it has an error to
    // show: a refused run keeps the rows of the results it copied.
    notCompleted_ = !model || shownError;
    // Only the not-completed layout with a node and no error goes further, since there a missing
    // curve may still come with complete results that earn a notice instead of the plain sentence.
    if (!notCompleted_ || !node || shownError)
        return;
    CZorPtr<IQmrtAtomicResults> results;
    // A failure to fetch the results is only traced; null results then end here with no notice.
    if (CZorPtr<IZorRc> rc = node->GetResults(results))
        ZOR_TRACE();
    CZorPtr<IZorRc> error;
    if (results)
        results->GetError(error);
    // Results with their own error, or not complete, keep completedNotice_ null, so the template's
    // sentence stays.
    if (!results || error || !results->IsComplete(nullptr))
        return;
    // Complete results that do not offer a yearly rate source are traced and get no notice either.
    if (const auto rate = CZorPtr<IQmrtYearlyRateSource>::Query(results))
        completedNotice_ = QmdeCompletedWithoutRateNotice(rate->GetYearlyRate());
    else
        ZOR_TRACE();
}

void CQmdeModelPerformanceCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kChartTemplateId, 330, 250,
        {Item(u"Button", u"Show index performance:", kShowIndexCheck, 5, 4, 100, 10,
              pui::WS_TABSTOP | pui::BS_AUTOCHECKBOX),
         Item(u"Static", u"Index performance is historical performance for stocks listed in the StockSymbols variable",
              kIndexNote, 110, 4, 215, 18, 0),
         Item(u"Static", u"Model expected performance:", kHeadingText, 5, 26, 200, 10, 0)});
    // Both layouts share the 330 by 250 size; the error edit's template width is later stretched
    // by AttachErrorText.
    QmdeAddPanelTemplate(
        instance, kNotCompletedTemplateId, 330, 250,
        {Item(u"Static", u"Optimization calculation was not completed for this model.", kNotCompletedText, 5, 4, 300,
              10, 0),
         Item(u"Button", u"Open error source", kOpenErrorButton, 5, 18, 80, 14, pui::WS_TABSTOP),
         QmdeMessageEdit(kErrorEdit, 5, 38, 200, 150)});
}

CZorPtr<IQmdeNodeModel> CQmdeModelPerformanceCallback::Model()
{
    return QmdeNodeUnderKey<IQmdeNodeModel>(held_.Get());
}

void CQmdeModelPerformanceCallback::OnDestroy()
{
    notedShowIndex_ = GetShowIndexPerformance();
    noted_ = true;
}

void CQmdeModelPerformanceCallback::OnDetach()
{
    // A detach without a prior destroy reads the value now. This has to happen before detached_ is
    // set, or GetShowIndexPerformance would answer the unset note.
    if (!noted_)
        notedShowIndex_ = GetShowIndexPerformance();
    detached_ = true;
    CQmdeNodeTab::OnDetach();
}

void CQmdeModelPerformanceCallback::OnCreate()
{
    // This layout has no check box and no chart; only the button's state is set.
    if (notCompleted_) {
        ShowNotCompleted();
        return;
    }
    const auto check = QmdePanelControl<IZorUiButtonControl>(panel_.Get(), kShowIndexCheck);
    const auto model = Model();
    // The check box starts from the node's stored flag, not from anything noted earlier.
    if (check && model)
        check->SetChecked(model->GetShowIndexPerformance() ? ZorUiCheckChecked : ZorUiCheckUnchecked);
    else
        ZOR_TRACE();
    ShowChart();
}

void CQmdeModelPerformanceCallback::ShowChart()
{
    const auto check = QmdePanelControl<IZorUiButtonControl>(panel_.Get(), kShowIndexCheck);
    if (!check) {
        ZOR_TRACE();
        return;
    }
    const bool showIndex = check->IsChecked() == ZorUiCheckChecked;
    const auto model = Model();
    CZorPtr<IQmrtPerformanceInfo> modelCurve;
    CZorPtr<IQmrtPerformanceInfo> indexCurve;
    if (model)
        model->GetPerformanceInfos(modelCurve, indexCurve);
    // Without a model curve no chart is made and the heading stands alone.
    if (!modelCurve)
        return;
    // Unchecking drops the index curve only from this chart's data; the node keeps it.
    if (!showIndex)
        indexCurve.Reset();
    const auto data = ZorNew<CQmdlTotalPerformanceInfo>(kChartKind, modelCurve.Get(), indexCurve.Get());

    CZorPtr<IZorUiFrame> heading;
    panel_->GetControl(kHeadingText, heading);
    CZorPtr<IZorUiRectangle> above;
    if (heading)
        heading->GetRectangle(above);
    if (!above) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    if (!size)
        return;
    QmdlModelPerformanceRecord record;
    record.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    // The chart runs from the heading's bottom to 2 from the left, right and bottom edges. With a
    // 500 by 400 client area and a heading ending at 60, it spans 2, 60 to 498, 398.
    record.rectangle = CZorUiRectangle::New(kChartInset, above->GetBottom(), size->GetX() - kChartInset,
                                            size->GetY() - kChartInset);
    record.controlId = kChartId;
    record.border = true;
    const auto chart = QmdlCreateModelPerformanceControl(record);
    if (!chart)
        return;
    chart->SetData(data->AsBase());
    panel_->SetAnchor(kChartId, false, false, true, true);
}

void CQmdeModelPerformanceCallback::ShowNotCompleted()
{
    const auto model = Model();
    CZorPtr<IZorRc> error;
    if (model)
        model->GetResultsError(error);
    bool located = false;
    // Only a formula error that carries a source can be opened; any other error, or none, leaves
    // the button disabled.
    if (const auto formula = CZorPtr<IZorAccRc>::Query(error)) {
        CZorPtr<IZorBase> source;
        formula->GetSource(source);
        located = !source.IsNull();
    }
    CZorPtr<IZorUiFrame> button;
    if (panel_)
        panel_->GetControl(kOpenErrorButton, button);
    if (button)
        button->Enable(located);
    else
        ZOR_TRACE();
}

CZorPtr<IZorUiFrame> CQmdeModelPerformanceCallback::AttachErrorText()
{
    const auto model = Model();
    CZorPtr<IZorRc> error;
    if (model)
        model->GetResultsError(error);
    ZorUiTextControlParams params;
    params.parent.Assign(static_cast<IZorUiWindow*>(panel_.Get()));
    params.controlId = static_cast<int32_t>(kErrorEdit);
    params.readOnly = true;
    // Without an error the edit gets no text and is hidden, as for complete results that only lack
    // a rate.
    if (error)
        params.text = ErrorText(error.Get());
    CZorPtr<IZorUiEditControl> edit;
    XZorUiEditControl::Attach(params, edit);
    if (!edit)
        return nullptr;
    edit->Hide(!error);
    CZorPtr<IZorUiRectangle> own;
    edit->GetRectangle(own);
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    // The right edge becomes width minus left: left 5 in a 500 wide panel gives right 495, while
    // top and bottom stay.
    if (own && size) {
        // As far from the right edge as from the left.
        edit->Move(
            CZorUiRectangle::New(own->GetLeft(), own->GetTop(), size->GetX() - own->GetLeft(), own->GetBottom()).Get());
    }
    panel_->SetAnchor(kErrorEdit, false, false, true, false);
    return edit;
}

void CQmdeModelPerformanceCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    out.Reset();
    // Ids not handled below are left wrapped by the base; the heading, the error edit and the
    // not-completed sentence (only when a notice exists) are attached here unwrapped.
    wrap = true;
    if (id == kHeadingText) {
        wrap = false;
        out = QmdeAttachPanelText(panel_.Get(), kHeadingText);
    } else if (id == kErrorEdit) {
        wrap = false;
        out = AttachErrorText();
    } else if (id == kNotCompletedText && completedNotice_) {
        wrap = false;
        out = QmdeAttachPanelText(panel_.Get(), kNotCompletedText, XZorString::Of(completedNotice_).Get());
    }
}

bool CQmdeModelPerformanceCallback::OnCommand(uint64_t command)
{
    // Each click rebuilds the chart from the check box's new state. Both commands count as handled
    // even when there is no model.
    if (command == kShowIndexCheck) {
        ShowChart();
        return true;
    }
    if (command == kOpenErrorButton) {
        if (const auto model = Model())
            model->ShowModelErrors();
        return true;
    }
    return false;
}

bool CQmdeModelPerformanceCallback::GetShowIndexPerformance()
{
    // After detach only the noted value is left; the trace marks the late query.
    if (detached_) {
        ZOR_TRACE();
        return notedShowIndex_;
    }
    // The not-completed layout has no check box, so the node's stored flag answers there; no node
    // gives false.
    if (const auto check = QmdePanelControl<IZorUiButtonControl>(panel_.Get(), kShowIndexCheck))
        return check->IsChecked() == ZorUiCheckChecked;
    const auto model = Model();
    return model && model->GetShowIndexPerformance();
}
