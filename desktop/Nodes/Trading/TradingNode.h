// CQmdeNodeTrading and CQmdeNodePort: the root of a project's
// realtime-trading branch and the portfolio under it. Both store nothing
// beyond the node base; their labels start as "Realtime Trading" and
// "Portfolio" and may be changed by the user like any other.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

// Where a bare branch's record fails, one site per step.
struct QmdeBranchSites {
    uint64_t writeBase;
    uint64_t writeBag;
    uint64_t readBase;
    uint64_t readBag;
};

// What the two trading branches share. Node gives kClassId, kLabel, kImage,
// kExpandedImage and kSites.
template <class Node, class Interface>
class CQmdeTradingBranchNode : public CZorBaseImpl<CQmdeTreeViewNodeEx, Interface, IZorDataStreamable> {
    using Impl = CZorBaseImpl<CQmdeTreeViewNodeEx, Interface, IZorDataStreamable>;

public:
    // A null or unusable node id makes a fresh one.
    explicit CQmdeTradingBranchNode(IZorBase* nodeId)
        : Impl(nodeId, XZorString::Of(Node::kLabel).Get(), Node::kExpandedImage)
    {
    }
    explicit CQmdeTradingBranchNode(QmdeNodeForLoading tag) noexcept : Impl(tag, Node::kExpandedImage) {}

    uint64_t GetClassId() override { return Node::kClassId; }
    uint64_t GetImage(uint64_t stateWord) override
    {
        return QmdeExpandableImage(stateWord, Node::kExpandedImage, Node::kImage);
    }

    // Base record, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override
    {
        if (auto rc = this->WriteBase(out))
            return ZorRcStack(Node::kSites.writeBase, rc);
        if (auto rc = QmdeWriteEmptyBag(out))
            return ZorRcStack(Node::kSites.writeBag, rc);
        return nullptr;
    }
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
    {
        out.Reset();
        const auto node = ZorNew<Node>(QmdeNodeForLoading{});
        if (auto rc = node->ReadBase(in, registry))
            return ZorRcStack(Node::kSites.readBase, rc);
        if (auto rc = QmdeSkipBag(in, registry))
            return ZorRcStack(Node::kSites.readBag, rc);
        out.Assign(static_cast<IZorUiExpTreeNode*>(node.Get()));
        return nullptr;
    }

protected:
    ~CQmdeTradingBranchNode() override = default;
};

class CQmdeNodeTrading final : public CQmdeTradingBranchNode<CQmdeNodeTrading, IQmdeNodeTrading> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeTradingClassId;
    static constexpr const char16_t* kLabel = u"Realtime Trading";
    static constexpr uint64_t kImage = kQmdeTradingImage;
    static constexpr uint64_t kExpandedImage = kQmdeTradingExpandedImage;
    static constexpr QmdeBranchSites kSites{
        ZOR_SITE("TradingNode.cpp:Trading:WriteBase"), ZOR_SITE("TradingNode.cpp:Trading:WriteBag"),
        ZOR_SITE("TradingNode.cpp:Trading:ReadBase"), ZOR_SITE("TradingNode.cpp:Trading:ReadBag")};

    using CQmdeTradingBranchNode::CQmdeTradingBranchNode;

    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

private:
    ~CQmdeNodeTrading() override = default;
};

class CQmdeNodePort final : public CQmdeTradingBranchNode<CQmdeNodePort, IQmdeNodePort> {
public:
    static constexpr uint64_t kClassId = kQmdeNodePortClassId;
    static constexpr const char16_t* kLabel = u"Portfolio";
    static constexpr uint64_t kImage = kQmdePortImage;
    static constexpr uint64_t kExpandedImage = kQmdePortExpandedImage;
    static constexpr QmdeBranchSites kSites{
        ZOR_SITE("TradingNode.cpp:Port:WriteBase"), ZOR_SITE("TradingNode.cpp:Port:WriteBag"),
        ZOR_SITE("TradingNode.cpp:Port:ReadBase"), ZOR_SITE("TradingNode.cpp:Port:ReadBag")};

    using CQmdeTradingBranchNode::CQmdeTradingBranchNode;

    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

private:
    ~CQmdeNodePort() override = default;
};
