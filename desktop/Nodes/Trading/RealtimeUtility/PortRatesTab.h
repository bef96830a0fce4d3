// CQmdePortVisualRatesCallback: the portfolio's "Return Rates" tab, a chart
// of the price change rate per year the strategy expects of the realtime
// portfolio, with its spread.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortTab.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"

#include <cstdint>

class CQmdePortVisualRatesCallback final : public CQmdePortTab<IQmdePortVisualRates> {
public:
    static constexpr uint64_t kClassId = kQmdePortVisualRatesCallbackClassId;
    static constexpr uint16_t kTemplateId = 143;

    explicit CQmdePortVisualRatesCallback(IQmdeNodePort* node) : CQmdePortTab(node, kClassId, kTemplateId) {}

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    void OnTimer() override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

private:
    ~CQmdePortVisualRatesCallback() override = default;
};
