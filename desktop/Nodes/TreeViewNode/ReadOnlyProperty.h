// CQmdeReadOnlyProperty: the property of a node whose pane only shows
// things: nothing on it reaches the node, so applying it never makes a
// replacement.
#pragma once

#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"

class CQmdeReadOnlyProperty : public CQmdeNodeProperty {
public:
    using CQmdeNodeProperty::CQmdeNodeProperty;

    bool Apply(CZorPtr<IZorBase>& outReplacement) override
    {
        outReplacement.Reset();
        return true;
    }

protected:
    ~CQmdeReadOnlyProperty() override = default;
};
