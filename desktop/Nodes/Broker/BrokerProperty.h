// The broker's property object: the tabs "Interface" and "Costs", always
// opened on "Interface", and the commit that replaces the node when either
// shows other values than the node holds.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Broker/CostsTab.h"
#include "desktop/Nodes/Broker/InterfaceTab.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"

#include <cstdint>

class CQmdeNodeBroker;

class CQmdeNodeBrokerProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = 0x304e370fab50cec6;

    static CZorPtr<IZorUiExpProperty> Create(CQmdeNodeBroker* node);
    CQmdeNodeBrokerProperty(IZorUiExpTreeNode* node, CZorPtr<CQmdeBrokerInterfaceCallback> interfaceTab,
                            CZorPtr<CQmdeStdBrokerParamsCallback> costsTab);

    // A new broker with the node's id, the edited maximum cost and new
    // parameters of the edited costs and the node's tables, when the maximum
    // cost, a cost or a table differs (a NaN always does).
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

private:
    ~CQmdeNodeBrokerProperty() override = default;

    CZorPtr<CQmdeBrokerInterfaceCallback> interfaceTab_;
    CZorPtr<CQmdeStdBrokerParamsCallback> costsTab_;
};
