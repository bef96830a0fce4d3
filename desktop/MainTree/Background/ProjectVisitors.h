// Tree visitors the open project walks its trees with: one counts the nodes
// of a tree and traces node ids met twice, the other gathers the keys of the
// nodes the project control shows expanded.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "explorer/Project/ProjectInterfaces.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"

#include <cstdint>

class XQmdeTestProjectCounter final : public XZorUiExpTreeControlEnum {
public:
    XQmdeTestProjectCounter();
    bool Visit(IZorStnKey* key) override;
    uint64_t GetCount() const { return count_; }

private:
    uint64_t count_ = 0;
    // Node id to itself, to find a node id met before.
    XZorObjectMap::Builder ids_;
};

class XQmdeGetOpenItemKeys final : public XZorUiExpTreeControlEnum {
public:
    explicit XQmdeGetOpenItemKeys(IZorUiExpProjectControl* control);
    bool Visit(IZorStnKey* key) override;
    void Freeze(CZorPtr<IZorArray>& out) { XZorArray::Freeze(keys_, out); }

private:
    CZorPtr<IZorUiExpProjectControl> control_;
    XZorArray::Builder keys_;
};
