// CQmdeStockVisualRatesCallback: a stock's "Rates" tab, a chart of the
// price change rate per year the strategy expects of the stock and, when
// the user asks, the implied rate: the rate at which the amount now held
// would be the optimum one.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockTab.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"

#include <cstdint>

struct IQmrtSymbolPortValue;

class CQmdeStockVisualRatesCallback final : public CQmdeStockTab<IQmdeStockVisualRates> {
public:
    static constexpr uint64_t kClassId = kQmdeStockVisualRatesCallbackClassId;
    static constexpr uint16_t kTemplateId = 142;
    static constexpr uint64_t kShowImpliedId = 1026;
    static constexpr uint64_t kShowImpliedTextId = 1027;

    // Keeps the node's symbol, shares and flag: the reads after the panel
    // is gone answer what the tab showed.
    explicit CQmdeStockVisualRatesCallback(IQmdeNodeStock* node);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    void OnTimer() override;
    void OnSize() override;
    bool OnCommand(uint64_t command) override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

    // The check box's state while the panel shows it, else the node's flag.
    bool GetShowImplied() override;

private:
    ~CQmdeStockVisualRatesCallback() override = default;

    void Draw();

    bool showImplied_ = false;
    CZorPtr<IQmrtSymbolPortValue> answer_;
};
