// The broker's "Costs" tab: the base and per-share cost of a transaction,
// shown and edited; through IQmdeStdBrokerParams it is a live view of the
// parameters being edited.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"

#include <cstdint>

inline constexpr uint64_t kQmdeBrokerCostsTemplate = 152;
inline constexpr uint64_t kQmdeBrokerBaseCostEdit = 1001;
inline constexpr uint64_t kQmdeBrokerPerShareCostEdit = 1002;

class CQmdeStdBrokerParamsCallback final : public CQmdeNodeTab<IQmdeNodeBroker, IQmdeStdBrokerParams> {
public:
    static constexpr uint64_t kClassId = 0x1d968dd6f31fec03;

    explicit CQmdeStdBrokerParamsCallback(IQmdeNodeBroker* node)
        : CQmdeNodeTab(node, {.classId = kClassId, .templateId = kQmdeBrokerCostsTemplate, .focusStaysInTree = true})
    {
    }

    // Template 152, added to the module's resources once.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Shows the node's two costs.
    void OnCreate() override;

    // The edit's number (0 for a text that is none); the node's cost while
    // no panel shows it.
    double GetBaseCost() override;
    double GetPerShareCost() override;
    // The node's tables: the tab does not edit them.
    void GetFirstTable(CZorPtr<IZorArray>& out) override;
    void GetSecondTable(CZorPtr<IZorArray>& out) override;

private:
    ~CQmdeStdBrokerParamsCallback() override = default;

    // The node's parameters, when they are standard ones.
    CZorPtr<IQmdeStdBrokerParams> NodeParams() const;
};
