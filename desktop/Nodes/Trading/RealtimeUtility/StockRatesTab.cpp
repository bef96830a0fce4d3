/*
 * Runs a stock's rates tab. OnCreate sets the check box from the node's flag and starts the
 * position and portfolio-total requests. Each OnTimer poll keeps an arrived answer and calls Draw,
 * which derives the implied rate from the position's share of the total and passes it on only
 * while the check box is checked. OnCommand redraws on a toggle, OnSize splits the panel into
 * halves, and GetShowImplied serves Apply even after the panel is gone.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/StockRatesTab.h"

#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"
#include "client/runtime/Port/SymbolPortItem.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/PanelEdits.h"
#include "desktop/Nodes/Tabs/PanelTemplate.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Styles.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"

#include <cmath>

namespace pui = zor::platform::ui;

namespace {

// Looks the check box up anew on each call, so it yields null once the panel or control is gone;
// callers then fall back or trace.
CZorPtr<IZorUiButtonControl> CheckBoxOf(IZorUiWindow* panel)
{
    return QmdePanelControl<IZorUiButtonControl>(panel, CQmdeStockVisualRatesCallback::kShowImpliedId);
}

// A null frame gives a null rectangle, which callers treat as a failed lookup.
CZorPtr<IZorUiRectangle> RectangleOf(IZorUiFrame* frame)
{
    CZorPtr<IZorUiRectangle> rectangle;
    if (frame)
        frame->GetRectangle(rectangle);
    return rectangle;
}

} // namespace

CQmdeStockVisualRatesCallback::CQmdeStockVisualRatesCallback(IQmdeNodeStock* node)
    : CQmdeStockTab(node, kClassId, kTemplateId)
{
    // Kept so GetShowImplied can answer without a panel; OnCreate also seeds the check box from
    // it.
    if (held_)
        showImplied_ = held_->GetShowImplied();
}

void CQmdeStockVisualRatesCallback::AddResources(pui::HINSTANCE instance)
{
    QmdeAddPanelTemplate(
        instance, kTemplateId, 352, 266,
        {
            {u"Static", u"Realtime expected price change rate for this stock:", static_cast<int>(kQmdeRatesCaptionId),
             8, 3, 144, 37, pui::WS_VISIBLE, 0},
            {u"Static", u"", static_cast<int>(kQmdeRatesStatusId), 8, 75, 220, 14, pui::WS_VISIBLE, 0},
            {u"Button", u"Show implied price change rate.", static_cast<int>(kShowImpliedId), 152, 1, 164, 15,
             pui::BS_AUTOCHECKBOX | pui::WS_VISIBLE | pui::WS_TABSTOP, 0},
            {u"Static",
             u"This is the rate at which the stock price should chage for its current amount in the portfolio to be "
             u"optimum.",
             static_cast<int>(kShowImpliedTextId), 164, 14, 152, 45, pui::WS_VISIBLE, 0},
        });
}

void CQmdeStockVisualRatesCallback::GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out)
{
    // Every id is wrapped, but only the three static texts get a text control; for other ids out
    // is left as passed.
    wrap = true;
    if (id == kQmdeRatesCaptionId || id == kQmdeRatesStatusId || id == kShowImpliedTextId)
        out = QmdePanelText(panel_.Get(), id);
}

void CQmdeStockVisualRatesCallback::OnCreate()
{
    const auto checkBox = CheckBoxOf(panel_.Get());
    if (!checkBox) {
        ZOR_TRACE();
        return;
    }
    checkBox->SetChecked(showImplied_ ? ZorUiCheckChecked : ZorUiCheckUnchecked);
    StartRequests(kQmdeRatesStatusId);
}

void CQmdeStockVisualRatesCallback::OnTimer()
{
    if (const auto answer = PollPosition()) {
        // Another kind of answer ended the request: nothing to draw.
        answer_ = CZorPtr<IQmrtSymbolPortValue>::Query(answer);
        Draw();
    }
}

void CQmdeStockVisualRatesCallback::Draw()
{
    // Nothing is drawn before a symbol port value arrives; a toggle before then just returns.
    if (!answer_)
        return;
    const double rate = answer_->GetRate();
    const double deviation = answer_->GetDeviation();
    // The rate at which the amount held would be optimal: its weight w in
    // the portfolio times the variance, over the strategy's exposure.
    double implied = 0.0;
    // Without a positive total the weight is unknown and implied stays 0. Example: value 2500 of
    // 10000 gives weight 0.25; deviation 0.2 and exposure 0.5 give 0.2 * 0.25 * 0.2 / 0.5 = 0.02.
    if (totalValue_ && totalValue_->GetValue() > 0.0) {
        const double weight = std::fabs(answer_->GetValue() / totalValue_->GetValue());
        implied = deviation * weight * deviation / position_.exposure;
    }
    // The implied rate is computed either way; only what is drawn depends on the check box.
    if (GetShowImplied())
        QmdeDrawRates(panel_.Get(), rate, deviation, implied, deviation);
    else
        QmdeDrawRates(panel_.Get(), rate, deviation, 0.0, 0.0);
}

bool CQmdeStockVisualRatesCallback::OnCommand(uint64_t command)
{
    if (command != kShowImpliedId)
        return false;
    // The auto check box has already flipped when its command arrives, so Draw sees the new state
    // through GetShowImplied.
    Draw();
    return true;
}

void CQmdeStockVisualRatesCallback::OnSize()
{
    if (!panel_)
        return;
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    if (!size) {
        ZOR_TRACE();
        return;
    }
    // The caption ends 2 left of the middle; the check box and its text start 2 right of it and
    // end 2 short of the edge. Width 400: caption right 198, check box 202 to 398.
    const int64_t half = size->GetX() / 2;
    const int64_t right = size->GetX() - 2;
    CZorPtr<IZorUiFrame> text;
    panel_->GetControl(kShowImpliedTextId, text);
    const auto textRect = RectangleOf(text.Get());
    const auto checkBox = CheckBoxOf(panel_.Get());
    const auto checkRect = RectangleOf(checkBox.Get());
    if (!textRect || !checkRect) {
        ZOR_TRACE();
        return;
    }
    checkBox->Move(CZorUiRectangle::New(half + 2, checkRect->GetTop(), right, checkRect->GetBottom()).Get());
    // The explanation keeps its indent under the check box's text.
    const int64_t indent = textRect->GetLeft() - checkRect->GetLeft();
    text->Move(CZorUiRectangle::New(half + 2 + indent, textRect->GetTop(), right, textRect->GetBottom()).Get());
    CZorPtr<IZorUiFrame> caption;
    panel_->GetControl(kQmdeRatesCaptionId, caption);
    const auto captionRect = RectangleOf(caption.Get());
    if (!captionRect) {
        ZOR_TRACE();
        return;
    }
    caption->Move(
        CZorUiRectangle::New(captionRect->GetLeft(), captionRect->GetTop(), half - 2, captionRect->GetBottom()).Get());
}

bool CQmdeStockVisualRatesCallback::GetShowImplied()
{
    // Any state but unchecked, indeterminate included, counts as showing.
    if (const auto checkBox = CheckBoxOf(panel_.Get()))
        return checkBox->IsChecked() != ZorUiCheckUnchecked;
    return showImplied_;
}
