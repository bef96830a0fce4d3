// The broker's "Interface" tab: manual entry as the only way to the broker,
// and the maximum cost, which it shows and lets the user edit.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

inline constexpr uint64_t kQmdeBrokerInterfaceTemplate = 151;
inline constexpr uint64_t kQmdeBrokerManualRadio = 1021;
inline constexpr uint64_t kQmdeBrokerMaximumCostEdit = 1003;

class CQmdeBrokerInterfaceCallback final
    : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IQmdeBrokerInterface> {
public:
    static constexpr uint64_t kClassId = 0x026c6e861c92d880;

    explicit CQmdeBrokerInterfaceCallback(IZorBase* node) { node_.QueryFrom(node); }

    // Template 151, added to the module's resources once.
    static void AddResources(zor::platform::ui::HINSTANCE instance);

    uint64_t GetClassId() override { return kClassId; }

    uint64_t GetTemplateId() override { return kQmdeBrokerInterfaceTemplate; }
    void OnAttach(IZorUiWindow* window) override { panel_.Assign(window); }
    void OnDetach() override { node_.Reset(); }
    // Checks manual entry and shows the node's maximum cost.
    void OnCreate() override;
    bool OnInitFocus(uint64_t) override { return true; }

    uint64_t GetInterfaceKind() override { return kQmdeBrokerInterfaceManual; }
    // Edit 1003's number (0 for a text that is none); the node's maximum
    // cost while no panel shows it.
    double GetMaximumCost() override;
    bool HoldsNode() const noexcept { return !node_.IsNull(); }

private:
    ~CQmdeBrokerInterfaceCallback() override = default;

    CZorPtr<IZorUiWindow> panel_;
    CZorPtr<IQmdeNodeBroker> node_;
};
