// CQmdeNodeTrading and CQmdeNodePort: the root of a project's
// realtime-trading branch and the portfolio under it. Both store nothing
// beyond the node base; their labels start as "Realtime Trading" and
// "Portfolio" and may be changed by the user like any other.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Trading/NodeTrading.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

class CQmdeNodeTrading final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeTrading, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeTradingClassId;

    // A null or unusable node id makes a fresh one.
    explicit CQmdeNodeTrading(IZorBase* nodeId);
    explicit CQmdeNodeTrading(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kQmdeTradingExpandedImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    // Base record, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeTrading() override = default;
};

class CQmdeNodePort final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodePort, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodePortClassId;

    explicit CQmdeNodePort(IZorBase* nodeId);
    explicit CQmdeNodePort(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kQmdePortExpandedImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodePort() override = default;
};
