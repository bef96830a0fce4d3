// CQmdeNodeCashCallback: the cash node's page, the amount in dollars in one
// edit field. It answers IQmdeNodeCash with the amount entered, which the
// property compares with the node's when it is applied.
#pragma once

#include "desktop/Nodes/Tabs/NodeTab.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"

#include <cstdint>

class CQmdeNodeCashCallback final : public CQmdeNodeTab<IQmdeNodeCash, IQmdeNodeCash> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeCashCallbackClassId;
    static constexpr uint16_t kTemplateId = 167;
    static constexpr uint64_t kAmountEdit = 1001;

    explicit CQmdeNodeCashCallback(IQmdeNodeCash* node);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;

    // The amount in the edit, rounded half up to 2 decimals; false, with
    // the node's amount (or the last one read), when there is no edit or
    // its text does not begin with a number.
    bool ReadAmount(double& amount);
    // Two decimals, trailing zeros kept.
    void ShowAmount(double amount);

    // ReadAmount's amount, whatever its answer.
    double GetAmount() override;

private:
    ~CQmdeNodeCashCallback() override = default;

    double known_;
};
