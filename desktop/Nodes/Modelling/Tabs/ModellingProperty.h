// CQmdeNodeModellingProperty: the strategy's pane, reached through the
// node's key: the tabs "Performance", "Exposure" and "Settings", the
// selected tab kept in the node, and the commit that hands out a new
// strategy when a tab shows other values than the node holds.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Tabs/TabbedProperty.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

class CQmdeNodeModellingProperty final : public CQmdeTabbedProperty<IQmdeNodeModelling> {
public:
    static constexpr uint64_t kClassId = 0xdd6649229f056372;
    static constexpr uint64_t kPerformanceTabId = 0x89cbb97853cf20e7;

    explicit CQmdeNodeModellingProperty(IZorStnKey* key);

    // A strategy with the node's id, label, selected tab and results and the
    // tabs' values when any of them differs (a NaN always does); nothing
    // otherwise. Always true.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

private:
    ~CQmdeNodeModellingProperty() override = default;
};

// The templates of the strategy's tabs.
void QmdeAddModellingTabResources(zor::platform::ui::HINSTANCE instance);
