// CQmdeNodeSourceProperty: the source node's pane: one editor tab, whose text
// becomes a new node with the same id and label when it was changed.
#pragma once

#include "desktop/Nodes/TreeViewNode/NodeProperty.h"

#include <cstdint>

class CQmdeNodeSource;

class CQmdeNodeSourceProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = 0xa86cc50f180754;

    explicit CQmdeNodeSourceProperty(CQmdeNodeSource* node);

    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

private:
    ~CQmdeNodeSourceProperty() override = default;
};
