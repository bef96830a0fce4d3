// CQmdeNodeTrading and CQmdeNodePort: the root of a project's
// realtime-trading branch and the portfolio under it. Both store nothing
// beyond the node base; their labels start as "Realtime Trading" and
// "Portfolio" and may be changed by the user like any other.
#pragma once

#include "client/runtime/Input/RecordFields.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Serialization/FieldSites.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Serialization/StoredFields.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/TreeViewNode/NodeFields.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>
#include <tuple>

// What tells the two trading branches apart: their first label, their
// images and where their record fails, one site per step.
struct QmdeTradingBranch {
    const char16_t* label;
    uint64_t image;
    uint64_t expandedImage;
    ZorWriteSite writeBaseSite;
    ZorWriteSite writeBagSite;
    ZorReadSite readBaseSite;
    ZorReadSite readBagSite;
};

inline constexpr QmdeTradingBranch kQmdeTradingBranch{
    u"Realtime Trading",
    kQmdeTradingImage,
    kQmdeTradingExpandedImage,
    ZorWriteSite{ZOR_SITE("TradingNode.cpp:Trading:WriteBase")},
    ZorWriteSite{ZOR_SITE("TradingNode.cpp:Trading:WriteBag")},
    ZorReadSite{ZOR_SITE("TradingNode.cpp:Trading:ReadBase")},
    ZorReadSite{ZOR_SITE("TradingNode.cpp:Trading:ReadBag")},
};
inline constexpr QmdeTradingBranch kQmdePortBranch{
    u"Portfolio",
    kQmdePortImage,
    kQmdePortExpandedImage,
    ZorWriteSite{ZOR_SITE("TradingNode.cpp:Port:WriteBase")},
    ZorWriteSite{ZOR_SITE("TradingNode.cpp:Port:WriteBag")},
    ZorReadSite{ZOR_SITE("TradingNode.cpp:Port:ReadBase")},
    ZorReadSite{ZOR_SITE("TradingNode.cpp:Port:ReadBag")},
};

// What the two trading branches share; Node gives kClassId.
template <class Node, class Interface, const QmdeTradingBranch& kBranch>
class CQmdeTradingBranchNode : public CZorBaseImpl<CQmdeTreeViewNodeEx, Interface, IZorDataStreamable> {
    using Impl = CZorBaseImpl<CQmdeTreeViewNodeEx, Interface, IZorDataStreamable>;

public:
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;

    // A null or unusable node id makes a fresh one.
    explicit CQmdeTradingBranchNode(IZorBase* nodeId)
        : Impl(nodeId, XZorString::Of(kBranch.label).Get(), kBranch.expandedImage)
    {
    }
    explicit CQmdeTradingBranchNode(QmdeNodeForLoading tag) noexcept : Impl(tag, kBranch.expandedImage) {}

    uint64_t GetClassId() override { return Node::kClassId; }
    uint64_t GetImage(uint64_t stateWord) override
    {
        return QmdeExpandableImage(stateWord, kBranch.expandedImage, kBranch.image);
    }

    // Base record, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override
    {
        return ZorWriteFields(out, StoredFields());
    }
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
    {
        out.Reset();
        const auto node = ZorNew<Node>(QmdeNodeForLoading{});
        return ZorLoadFields(in, registry, node->StoredFields(), node, out);
    }

protected:
    ~CQmdeTradingBranchNode() override = default;

private:
    auto StoredFields() noexcept
    {
        return std::tuple{
            QmdeNodeBaseField{*this, kBranch.writeBaseSite, kBranch.readBaseSite},
            QmrtRecordEndField{kBranch.writeBagSite, kBranch.readBagSite},
        };
    }
};

class CQmdeNodeTrading final
    : public CQmdeTradingBranchNode<CQmdeNodeTrading, IQmdeNodeTrading, kQmdeTradingBranch> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeTradingClassId;

    using CQmdeTradingBranchNode::CQmdeTradingBranchNode;

    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

private:
    ~CQmdeNodeTrading() override = default;
};

class CQmdeNodePort final : public CQmdeTradingBranchNode<CQmdeNodePort, IQmdeNodePort, kQmdePortBranch> {
public:
    static constexpr uint64_t kClassId = kQmdeNodePortClassId;

    using CQmdeTradingBranchNode::CQmdeTradingBranchNode;

    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

private:
    ~CQmdeNodePort() override = default;
};
