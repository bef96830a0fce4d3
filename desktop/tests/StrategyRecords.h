// What the model and strategy tests share: a class registry that reads their
// nodes with the runtime's records inside them, and a node's label as text.
#pragma once

#include "client/runtime/Input/RuntimeClasses.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/tests/NodeRecords.h"
#include "testing/Strings.h"

#include <string>

namespace qmde_test {

// NodeRegistry's loaders and the runtime's classes, which the records of
// models and strategies hold.
template <class... Kinds>
CZorPtr<IZorIntegerMap> RunRecordRegistry(const std::vector<IZorStnKey*>& keys = {})
{
    const auto nodes = NodeRegistry<Kinds...>(keys);
    CZorPtr<IZorIntegerMap> runtime;
    QmrtRegisterClasses(runtime);
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    XZorIntegerMap::AddAll(b, runtime.Get());
    XZorIntegerMap::AddAll(b, nodes.Get());
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

template <class... Kinds>
CZorPtr<IZorIntegerMap> StrategyRegistry(const std::vector<IZorStnKey*>& keys = {})
{
    return RunRecordRegistry<CQmdeNodeModelling, Kinds...>(keys);
}

template <class Node>
std::u16string LabelOfNode(Node* node)
{
    CZorPtr<IZorString> label;
    static_cast<IZorUiExpTreeNode*>(node)->GetText(label);
    return ZorTestText(label);
}

} // namespace qmde_test
