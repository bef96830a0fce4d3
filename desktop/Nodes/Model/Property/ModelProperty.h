// CQmdeNodeModelProperty: the model's pane, reached through the node's key:
// the tabs "Performance", "Variables", "Self Test", "Source Code", "Graph"
// and "Settings", the selected tab kept in the node, and the commit that
// hands out a new model node when a tab holds other values than the node.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Tabs/TabbedProperty.h"
#include "platform/ui/Types.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

class CQmdeNodeModelProperty final : public CQmdeTabbedProperty<IQmdeNodeModel> {
public:
    static constexpr uint64_t kClassId = 0x6b6dcff77e633b98;
    static constexpr uint64_t kVariablesTabId = 0x5ba171dca1be91ea;

    explicit CQmdeNodeModelProperty(IZorStnKey* key);

    // A model node with the old node's id, label, results object and
    // selected tab and the tabs' values when any of them differs; nothing
    // when none does. False (traced) when the key holds no model node.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;
    CZorPtr<IQmdeNodeModel> GetModel() { return GetNode(); }

private:
    ~CQmdeNodeModelProperty() override = default;
};

// The templates of the Variables and Graph tabs and of the symbol dialog.
void QmdeAddModelPropertyResources(zor::platform::ui::HINSTANCE instance);
