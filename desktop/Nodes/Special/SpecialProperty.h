// CQmdeNodeSpecialProperty: the special node's pane, reached through the
// node's key: the kind's tab, on which the settings are edited, and the
// "Source Code" tab, which shows the text those settings give.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

class CQmdeNodeSpecialProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = 0x2953f53ad80de54e;

    // Without a special node behind the key only "Source Code" is shown.
    static CZorPtr<IZorUiExpProperty> Create(IZorStnKey* key);

    // A node with the same id, label and kind and the tab's settings, when
    // they differ from the node's.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

    using CQmdeNodeProperty::CQmdeNodeProperty;

private:
    ~CQmdeNodeSpecialProperty() override = default;
};
