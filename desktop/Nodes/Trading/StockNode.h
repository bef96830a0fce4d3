// CQmdeNodeStock and CQmdeNodeCash: the items of the realtime portfolio. A
// stock node's label is its symbol and it holds the number of shares and
// whether its rates tab draws the implied rate; the cash node, labelled
// "$", holds the cash in dollars. Neither changes in place: an edit makes a
// replacement with the same node id.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Trading/NodeStock.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

class CQmdeNodeStock final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeStock, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeStockClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;
    // Bit of the flags word set for the cash symbol "$".
    static constexpr uint64_t kCashSymbolFlag = 1;

    // A null or unusable node id makes a fresh one; shares are rounded half
    // up to 3 decimals.
    CQmdeNodeStock(IZorBase* nodeId, IZorString* symbol, double shares, bool showImplied);
    explicit CQmdeNodeStock(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kQmdeStockImage) {}

    uint64_t GetClassId() override { return kClassId; }
    // One image whatever the row's state.
    uint64_t GetImage(uint64_t) override { return kQmdeStockImage; }
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    void GetSymbol(CZorPtr<IZorString>& out) override { GetText(out); }
    double GetShares() override { return shares_; }
    uint64_t GetKind() override;
    bool GetShowImplied() override { return showImplied_; }
    uint64_t GetFlags() const noexcept { return flags_; }

    // Base record, shares, show-implied flag, flags word, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    // Values as stored: neither rounded nor recomputed.
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeStock() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    double shares_ = 0.0;
    bool showImplied_ = false;
    // Stored and read back; nothing reads it.
    uint64_t flags_ = 0;
};

class CQmdeNodeCash final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeCash, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeCashClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;

    // Labelled "$"; the amount is rounded half up to 2 decimals.
    CQmdeNodeCash(IZorBase* nodeId, double amount);
    explicit CQmdeNodeCash(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kQmdeCashImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t) override { return kQmdeCashImage; }
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    double GetAmount() override { return amount_; }

    // Base record, amount, reserved word, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeCash() override = default;

    auto StoredFields() noexcept;

    double amount_ = 0.0;
    // Stored and read back; nothing reads it.
    uint64_t reserved_ = 0;
};
