// CQmdeStockValueCallback: a stock's "Value" tab, where the user edits the
// number of shares and sees what the position is worth now, its share of
// the portfolio and its hold period.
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

class CQmdeStockValueCallback final : public CQmdeStockTab<IQmdeStockValue> {
public:
    static constexpr uint64_t kClassId = kQmdeStockValueCallbackClassId;
    static constexpr uint16_t kTemplateId = 141;
    static constexpr uint64_t kSymbolEditId = 1001;
    static constexpr uint64_t kSharesEditId = 1002;
    static constexpr uint64_t kValueEditId = 1004;
    static constexpr uint64_t kContributionEditId = 1007;

    // Keeps the node's symbol and shares: the reads after the panel is gone
    // answer what the tab showed.
    explicit CQmdeStockValueCallback(IQmdeNodeStock* node);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    void OnTimer() override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

    // The shares typed into edit 1002, rounded to 3 decimals; false, with
    // the node's shares in number, when there is no panel or no number.
    bool ReadShares(double& number);

    double GetShares() override;

private:
    ~CQmdeStockValueCallback() override = default;

    void Show(IQmrtSymbolPortValue* position);
};
