// The property objects of the stock and cash nodes. Applying one compares
// what its tabs show with the node and, when they differ, hands out a
// replacement node with the same node id, which becomes the node compared
// next time.
#pragma once

#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"

#include <cstdint>

class CQmdeNodeStock;
class CQmdeNodeCash;

class CQmdeNodeStockProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = kQmdeNodeStockPropertyClassId;

    // The tabs "Value" and "Rates", from the installed makers.
    static CZorPtr<IZorUiExpProperty> Create(CQmdeNodeStock* node);

    // A replacement when the entered shares or the rates tab's check box
    // differ from the node's.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

    using CQmdeNodeProperty::CQmdeNodeProperty;

private:
    ~CQmdeNodeStockProperty() override = default;
};

class CQmdeNodeCashProperty final : public CQmdeNodeProperty {
public:
    static constexpr uint64_t kClassId = kQmdeNodeCashPropertyClassId;

    // One panel, the cash amount.
    static CZorPtr<IZorUiExpProperty> Create(CQmdeNodeCash* node);

    // A replacement when the entered amount differs from the node's.
    bool Apply(CZorPtr<IZorBase>& outReplacement) override;

    using CQmdeNodeProperty::CQmdeNodeProperty;

private:
    ~CQmdeNodeCashProperty() override = default;
};
