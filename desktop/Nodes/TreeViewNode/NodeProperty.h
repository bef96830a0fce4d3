// CQmdeNodeProperty: what every kind's property object shares: the node it
// edits and either one panel or the tabs that show it. A kind supplies Apply,
// which builds the replacement node (same kind, same node id) when the pane
// shows values that differ from the node's.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>
#include <utility>

// Whether an edited real is a change: any comparison with a NaN counts as
// one, so a field that cannot be read never passes for unchanged.
inline bool QmdeRealDiffers(double edited, double held) noexcept
{
    return !(edited == held);
}

class CQmdeNodeProperty : public CZorBaseImpl<CZorObject, IZorUiExpProperty> {
public:
    // classId is what the property answers as its class. One of panel and
    // tabs is given; node may be the node or its key.
    CQmdeNodeProperty(uint64_t classId, CZorPtr<IZorBase> node, CZorPtr<IZorUiPanelCallback> panel,
                      CZorPtr<IZorArray> tabs) noexcept
        : node_(std::move(node)), panel_(std::move(panel)), tabs_(std::move(tabs)), classId_(classId)
    {
    }

    uint64_t GetClassId() override { return classId_; }
    void GetPanel(CZorPtr<IZorUiPanelCallback>& out) override { out = panel_; }
    void GetTabs(CZorPtr<IZorArray>& out) override { out = tabs_; }
    uint64_t GetSelectedTab() override { return 0; }
    void SetSelectedTab(uint64_t) override {}

protected:
    ~CQmdeNodeProperty() override = default;

    // The node being edited as I; null, traced, when it is no I or carries
    // no node id, so that Apply leaves it as it is.
    template <class I>
    CZorPtr<I> EditedNode()
    {
        auto node = CZorPtr<I>::Query(node_);
        if (!node || !QmdeNodeIdOf(node_.Get())) {
            ZOR_TRACE();
            return nullptr;
        }
        return node;
    }

    // A new Node under the edited node's id, made from the values the pane
    // shows, becomes the node being edited and the replacement handed out.
    template <class Node, class... Values>
    void AdoptReplacement(CZorPtr<IZorBase>& outReplacement, Values&&... values)
    {
        const auto replacement = ZorNew<Node>(QmdeNodeIdOf(node_.Get()).Get(), std::forward<Values>(values)...);
        node_.Assign(static_cast<IZorUiExpTreeNode*>(replacement.Get()));
        outReplacement = node_;
    }

    // For a node of a label and a text: a new Node with the node's label and
    // the edited text, when that differs from the held text in any unit (a
    // changed line break is a change the user made).
    template <class Node>
    void AdoptIfTextEdited(CZorPtr<IZorBase>& outReplacement, IZorString* edited, IZorString* held)
    {
        if (XZorString::View(edited) == XZorString::View(held))
            return;
        const auto treeNode = EditedNode<IZorUiExpTreeNode>();
        if (!treeNode)
            return;
        CZorPtr<IZorString> label;
        treeNode->GetText(label);
        AdoptReplacement<Node>(outReplacement, label.Get(), edited);
    }

    // The node being edited (as its tree node) or its key; Apply makes a
    // replacement the new one.
    CZorPtr<IZorBase> node_;

private:
    CZorPtr<IZorUiPanelCallback> panel_;
    CZorPtr<IZorArray> tabs_;
    uint64_t classId_;
};
