// The broker's "Interface" tab: manual entry as the only way to the broker,
// and the maximum cost, which it shows and lets the user edit.
#pragma once

#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Tabs/NodeTab.h"
#include "platform/ui/Types.h"

#include <cstdint>

inline constexpr uint64_t kQmdeBrokerInterfaceTemplate = 151;
inline constexpr uint64_t kQmdeBrokerManualRadio = 1021;
inline constexpr uint64_t kQmdeBrokerMaximumCostEdit = 1003;

class CQmdeBrokerInterfaceCallback final : public CQmdeNodeTab<IQmdeNodeBroker, IQmdeBrokerInterface> {
public:
    static constexpr uint64_t kClassId = 0x026c6e861c92d880;

    explicit CQmdeBrokerInterfaceCallback(IQmdeNodeBroker* node)
        : CQmdeNodeTab(node, {.classId = kClassId,
                              .templateId = kQmdeBrokerInterfaceTemplate,
                              .focusStaysInTree = true})
    {
    }

    // Template 151, added to the module's resources once.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    // Checks manual entry and shows the node's maximum cost.
    void OnCreate() override;

    uint64_t GetInterfaceKind() override { return kQmdeBrokerInterfaceManual; }
    // Edit 1003's number (0 for a text that is none); the node's maximum
    // cost while no panel shows it.
    double GetMaximumCost() override;

private:
    ~CQmdeBrokerInterfaceCallback() override = default;
};
