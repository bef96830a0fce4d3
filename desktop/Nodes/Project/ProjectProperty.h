// CQmdeNodeProjectProperty: the project node's pane, one tab "Project
// Description"; an edited description becomes a new project node.
#pragma once

#include "desktop/Nodes/TreeViewNode/NodeProperty.h"

#include <cstdint>

class CQmdeNodeProject;

class CQmdeNodeProjectProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = 0x0a961f94056e2379;

    explicit CQmdeNodeProjectProperty(CQmdeNodeProject* node);

    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

private:
    ~CQmdeNodeProjectProperty() override = default;
};
