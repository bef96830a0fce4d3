// CQmdeNodeCashCallback: the cash node's page, the amount in dollars in one
// edit field. It answers IQmdeNodeCash with the amount entered, which the
// property compares with the node's when it is applied.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CQmdeNodeCashCallback final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeNodeCash> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeCashCallbackClassId;
    static constexpr uint16_t kTemplateId = 167;
    static constexpr uint64_t kAmountEdit = 1001;

    explicit CQmdeNodeCashCallback(IQmdeNodeCash* node);

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetTemplateId() override { return kTemplateId; }
    void OnAttach(IZorUiWindow* window) override { panel_.QueryFrom(window); }
    // The panel is going away: later reads answer the last amount known.
    void OnDetach() override;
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

    CZorPtr<IZorUiPanelControl> panel_;
    CZorPtr<IQmdeNodeCash> node_;
    double known_;
};
