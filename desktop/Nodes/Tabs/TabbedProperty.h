// CQmdeTabbedProperty: a property with tabs over a node reached through its
// storage key, the node keeping the id of the selected tab. The explorer
// counts tabs by position, so the property translates between the two.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Tabs/NodeUnderKey.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Tabs/TabArray.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "desktop/Nodes/TreeViewNode/NodeProperty.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>
#include <utility>

// Node: the node's interface, with GetSelectedTab () -> id and
// SetSelectedTab (id).
template <class Node>
class CQmdeTabbedProperty : public CQmdeNodeProperty {
public:
    CQmdeTabbedProperty(uint64_t classId, IZorStnKey* key, CZorPtr<IZorArray> tabs)
        : CQmdeNodeProperty(classId, CZorPtr<IZorBase>(key), nullptr, std::move(tabs))
    {
    }

    // The position of the first tab with the node's id, 0 when none has it.
    uint64_t GetSelectedTab() override
    {
        const CZorPtr<Node> node = GetNode();
        CZorPtr<IZorArray> tabs;
        GetTabs(tabs);
        return node ? QmdeTabPositionOf(tabs.Get(), node->GetSelectedTab()) : 0;
    }
    // Stores the id of the tab at that position in the node at once, with
    // no undo step; a position without a tab is traced and changes nothing.
    void SetSelectedTab(uint64_t position) override
    {
        const CZorPtr<Node> node = GetNode();
        if (!node) {
            ZOR_TRACE();
            return;
        }
        CZorPtr<IZorArray> tabs;
        GetTabs(tabs);
        uint64_t id = 0;
        if (QmdeTabIdAt(tabs.Get(), position, id))
            node->SetSelectedTab(id);
    }

    // The node under the key, or null when it holds none of that kind.
    CZorPtr<Node> GetNode() { return QmdeNodeUnderKey<Node>(CZorPtr<IZorStnKey>::Query(node_).Get()); }

protected:
    ~CQmdeTabbedProperty() override = default;

    // The node under the key with what a node replacing it keeps: its id and
    // label. False (traced) when the key holds no such node, or one that is
    // no tree node with an id.
    bool GetIdentity(CZorPtr<Node>& node, CZorPtr<IZorBlockInteger>& nodeId, CZorPtr<IZorString>& label)
    {
        node = GetNode();
        const auto treeNode = CZorPtr<IZorUiExpTreeNode>::Query(node);
        const auto id = CZorPtr<IQmdeNodeId>::Query(node);
        if (!node || !treeNode || !id) {
            ZOR_TRACE();
            return false;
        }
        id->GetNodeId(nodeId);
        treeNode->GetText(label);
        return true;
    }
};
