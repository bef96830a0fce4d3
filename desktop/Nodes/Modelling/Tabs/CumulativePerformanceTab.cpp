/*
 * Builds and runs the strategy's Performance tab. AddResources registers two templates, and
 * GetTemplateId picks between them on each call by whether the strategy under the key has
 * performance info at that moment. With results, OnCreate sets the check box from the strategy's
 * flag and Refresh draws the chart and writes the validity span; each click on the box calls
 * Refresh again. OnDestroy copies the box's state into noted_ while the panel still exists, so
 * GetShowIndexPerformance can still answer the property's Apply after OnDetach has let the key go.
 */
#include "desktop/Nodes/Modelling/Tabs/CumulativePerformanceTab.h"

#include "client/runtime/Input/PerformanceInfo.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/YearlyRate.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/String.h"
#include "desktop/Controls/ModelPerformance/ModelPerformanceControl.h"
#include "desktop/Controls/ModelPerformance/TotalPerformanceInfo.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Tabs/PerformanceNotice.h"
#include "desktop/Nodes/Tabs/TemplateItems.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "project/storage/Key/KeyPointer.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Text/TextControl.h"

namespace pui = zor::platform::ui;

namespace {

// Every caller tests the result for null, because only the results template declares a control
// with kShowIndexId.
CZorPtr<IZorUiButtonControl> CheckBoxOf(IZorUiWindow* panel)
{
    return QmdePanelControl<IZorUiButtonControl>(panel, CQmdeCumulativePerformanceCallback::kShowIndexId);
}

} // namespace

void CQmdeCumulativePerformanceCallback::AddResources(pui::HINSTANCE instance)
{
    // The chart has no item in this template; Refresh places it below kCaptionId at run time, so
    // the caption must stay here.
    QmdeAddPanelTemplate(
        instance, kResultsTemplateId, 360, 299,
        {QmdeStaticText(u"Validity span:", 7, 7, 50, 8), QmdeEditField(kValiditySpanId, 60, 5, 60, 12, true),
         QmdeStaticText(u"For how long the forecast will remain valid.", 126, 7, 220, 8),
         {u"Button", u"Show index performance", static_cast<int>(kShowIndexId), 7, 24, 110, 10,
          pui::BS_AUTOCHECKBOX | pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
         {u"Static", u"Index performance is historical performance for stocks listed in the StockSymbols variable",
          static_cast<int>(kIndexTextId), 126, 22, 220, 18, pui::WS_VISIBLE, 0},
         {u"Static", u"Strategy expected performance:", static_cast<int>(kCaptionId), 7, 46, 200, 10, pui::WS_VISIBLE,
          0}});
    // GetControl may replace this notice's text with the sentence from CompletedNotice.
    QmdeAddPanelTemplate(instance, kNoResultsTemplateId, 360, 299,
                         {{u"Static", u"Optimization calculations were not completed for this project.",
                           static_cast<int>(kNoticeId), 7, 7, 320, 10, pui::WS_VISIBLE, 0}});
}

// The strategy is looked up on every call rather than kept, so a node replaced under the key is
// seen at once.
CZorPtr<IQmdeNodeModelling> CQmdeCumulativePerformanceCallback::Strategy()
{
    return CZorStxKeyPointer<IQmdeNodeModelling>::Get(held_.Get());
}

uint64_t CQmdeCumulativePerformanceCallback::GetTemplateId()
{
    const auto strategy = Strategy();
    CZorPtr<IQmrtPerformanceInfo> performance;
    CZorPtr<IQmrtPerformanceInfo> index;
    // The call fills both infos, but only the strategy's own performance decides the template; the
    // index info is dropped.
    if (strategy)
        strategy->GetPerformanceInfos(performance, index);
    // A missing strategy also gives 125, because performance stays null.
    return performance ? kResultsTemplateId : kNoResultsTemplateId;
}

// Each early return keeps the template's default notice: no strategy, no stored results, results
// carrying an error, or a run that is not complete.
const char16_t* CQmdeCumulativePerformanceCallback::CompletedNotice()
{
    const auto strategy = Strategy();
    CZorPtr<IQmrtProjectResults> results;
    if (strategy)
        strategy->GetProjectResults(results);
    if (!results)
        return nullptr;
    CZorPtr<IZorRc> error;
    results->GetError(error);
    if (error || !results->IsComplete())
        return nullptr;
    const auto rate = CZorPtr<IQmrtYearlyRateSource>::Query(results);
    // Complete results that expose no yearly-rate source are not expected, so this is traced, but
    // the default notice still stands.
    if (!rate) {
        ZOR_TRACE();
        return nullptr;
    }
    return QmdeCompletedWithoutRateNotice(rate->GetYearlyRate());
}

void CQmdeCumulativePerformanceCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    // Only the attached completed notice clears wrap; every other path leaves it true.
    wrap = true;
    // The notice stands only in the template without rows, so complete
    // results here are a run that gives no yearly rate.
    if (id == kNoticeId) {
        // Without a sentence, control falls to the id check below and returns with out unset, so
        // the template's own text stays.
        if (const char16_t* notice = CompletedNotice()) {
            wrap = false;
            out = QmdeAttachPanelText(panel_.Get(), id, XZorString::Of(notice).Get());
            return;
        }
    }
    // Only the caption and the index text are attached here; every other id, including the edit
    // and the check box, is left as it is.
    if (id != kCaptionId && id != kIndexTextId)
        return;
    out = QmdeAttachPanelText(panel_.Get(), id);
}

void CQmdeCumulativePerformanceCallback::OnDestroy()
{
    // The check box still exists here; by OnDetach it is gone.
    if (held_)
        noted_ = GetShowIndexPerformance();
}

void CQmdeCumulativePerformanceCallback::OnDetach()
{
    // When OnDestroy never ran, calling it now, after the check box is gone, notes the strategy's
    // own flag instead of the box.
    if (held_ && !noted_)
        OnDestroy();
    CQmdeNodeTab::OnDetach();
}

// The box is set from the strategy before Refresh, because Refresh reads the box and not the
// strategy.
void CQmdeCumulativePerformanceCallback::OnCreate()
{
    const auto checkBox = CheckBoxOf(panel_.Get());
    // No check box means the no-results template is shown, so there is nothing to set or draw.
    if (!checkBox)
        return;
    const auto strategy = Strategy();
    const bool show = strategy ? strategy->GetShowIndexPerformance() : false;
    checkBox->SetChecked(show ? ZorUiCheckChecked : ZorUiCheckUnchecked);
    Refresh();
}

bool CQmdeCumulativePerformanceCallback::OnCommand(uint64_t command)
{
    // BS_AUTOCHECKBOX flips the box's state by itself before this command arrives, so a redraw is
    // all that is needed.
    if (command != kShowIndexId)
        return false;
    Refresh();
    return true;
}

bool CQmdeCumulativePerformanceCallback::GetShowIndexPerformance()
{
    // Once the key is gone, the answer is what OnDestroy noted, or false if it never ran.
    if (!held_) {
        ZOR_TRACE();
        return noted_.value_or(false);
    }
    const auto strategy = Strategy();
    bool show = strategy ? strategy->GetShowIndexPerformance() : false;
    // A check box that is present wins, even if the user never touched it; the strategy's flag
    // counts only when there is no box.
    if (const auto checkBox = CheckBoxOf(panel_.Get()))
        show = checkBox->IsChecked() == ZorUiCheckChecked;
    return show;
}

// Each step that fails stops the rest, so a chart that cannot be placed also leaves the span edit
// unchanged.
void CQmdeCumulativePerformanceCallback::Refresh()
{
    IZorUiWindow* panel = panel_.Get();
    const auto checkBox = CheckBoxOf(panel);
    if (!checkBox) {
        ZOR_TRACE();
        return;
    }
    const bool showIndex = checkBox->IsChecked() == ZorUiCheckChecked;
    const auto strategy = Strategy();
    if (!strategy) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IQmrtPerformanceInfo> performance;
    CZorPtr<IQmrtPerformanceInfo> index;
    strategy->GetPerformanceInfos(performance, index);
    if (!performance)
        return;
    // When the box is unchecked, a null index is passed so the chart draws the strategy alone.
    if (!showIndex)
        index.Reset();
    const CZorPtr<IQmdlTotalPerformanceInfo> data =
        ZorNew<CQmdlTotalPerformanceInfo>(1, performance.Get(), index.Get());
    if (!QmdlShowChartBelow(panel, kCaptionId, kChartId, data.Get()))
        return;

    spanEdit_ = QmdeTabEdit(panel, kValiditySpanId);
    if (!spanEdit_)
        return;
    CZorPtr<IQmrtProjectResults> results;
    strategy->GetProjectResults(results);
    if (!results) {
        ZOR_TRACE();
        // Clears any span that an earlier refresh wrote.
        spanEdit_->SetText(u"");
        return;
    }
    int64_t span = 0;
    results->GetValiditySpan(span);
    char16_t text[64];
    // span is divided by ZorMicrosecondsPerDay as integers, so two and a half days show as "2
    // days"; a failed format writes empty text instead of leaving the buffer unset.
    if (XZorString::FormatToBuffer(text, std::size(text), u"%u days", span / ZorMicrosecondsPerDay) < 0)
        text[0] = u'\0';
    spanEdit_->SetText(text);
}
