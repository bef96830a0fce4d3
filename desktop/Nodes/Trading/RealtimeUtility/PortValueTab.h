// CQmdePortValueCallback: the portfolio's "Value" tab, what the realtime
// portfolio is worth now and its hold period.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortTab.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "platform/ui/Types.h"

#include <cstdint>

struct IQmrtSymbolPortValue;

// The portfolio's Value tab; the one request it polls is held by its base class.
class CQmdePortValueCallback final : public CQmdePortTab<IQmdePortValue> {
public:
    static constexpr uint64_t kClassId = kQmdePortValueCallbackClassId;
    // Registered by AddResources, as one of the four templates QmdeAddRealtimeTabResources adds.
    static constexpr uint16_t kTemplateId = 165;
    // The edit that AddResources places and Show fills with the portfolio's value.
    static constexpr uint64_t kValueEditId = 1001;

    explicit CQmdePortValueCallback(IQmdeNodePort* node) : CQmdePortTab(node, kClassId, kTemplateId) {}

    static void AddResources(zor::platform::ui::HINSTANCE instance);

    void OnCreate() override;
    void OnTimer() override;
    void GetControl(uint64_t id, bool& wrap, CZorPtr<IZorUiFrame>& out) override;

private:
    ~CQmdePortValueCallback() override = default;

    // Called from OnTimer only with the answer that arrived, so value is not null.
    void Show(IQmrtSymbolPortValue* value);
};
