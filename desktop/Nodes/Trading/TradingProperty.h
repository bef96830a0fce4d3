// The property objects of the trading and portfolio nodes and the trading
// node's one page. Neither property ever commits anything: the trading
// node's page is empty and the portfolio's tabs only show values.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/Trading/TradingTabs.h"
#include "desktop/Nodes/TreeViewNode/ReadOnlyProperty.h"
#include "platform/ui/Types.h"

#include <cstdint>

inline constexpr uint16_t kQmdeTradingTemplate = 29003;

class CQmdeNodeTradingProperty final : public CQmdeReadOnlyProperty {
public:
    static constexpr uint64_t kClassId = kQmdeNodeTradingPropertyClassId;

    // One tab, "Realtime Trading".
    static CZorPtr<IZorUiExpProperty> Create(IQmdeNodeTrading* node);

    using CQmdeReadOnlyProperty::CQmdeReadOnlyProperty;

private:
    ~CQmdeNodeTradingProperty() override = default;
};

// The portfolio's tabs only show values: nothing of them reaches the node.
class CQmdeNodePortProperty final : public CQmdeReadOnlyProperty {
public:
    static constexpr uint64_t kClassId = kQmdeNodePortPropertyClassId;

    // The tabs "Value" and "Return Rates", from the installed makers.
    static CZorPtr<IZorUiExpProperty> Create(IQmdeNodePort* node);

    using CQmdeReadOnlyProperty::CQmdeReadOnlyProperty;

private:
    ~CQmdeNodePortProperty() override = default;
};

class CQmdeTradingExposureCallback final : public CQmdeNodeTab<IQmdeNodeTrading, IQmdeTradingExposure> {
public:
    static constexpr uint64_t kClassId = kQmdeTradingExposureCallbackClassId;

    explicit CQmdeTradingExposureCallback(IQmdeNodeTrading* node)
        : CQmdeNodeTab(node, {.classId = kClassId, .templateId = kQmdeTradingTemplate})
    {
    }

    static void AddResources(zor::platform::ui::HINSTANCE instance);

private:
    ~CQmdeTradingExposureCallback() override = default;
};
