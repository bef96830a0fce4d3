// IQmdeNodeLink: a node that stands for another node of the tree, named by
// that node's storage key.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

struct IZorStnKey;

inline constexpr uint64_t kQmdeNodeLinkClassId = kQmdeLinkNodeClassId;
inline constexpr uint64_t kQmdeNodeLinkLoaderId = 0xcdaace5beaec2d80;

struct IQmdeNodeLink : IZorBase {
    ZOR_INTERFACE(IQmdeNodeLink, IZorBase, 0x3318aa105010cf22)

    // Null when the link has no target.
    virtual void GetTarget(CZorPtr<IZorStnKey>& out) = 0;
};
