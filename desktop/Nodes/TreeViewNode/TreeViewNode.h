// CQmdeTreeViewNode and CQmdeTreeViewNodeEx: the skeleton every kind of
// project node shares: label, the four link keys, the default image, the
// node id, and the part of the stored record that all kinds write first.
// A kind derives from one of the two, answers its own interface and
// IZorDataStreamable, and writes its record as base, own fields, then bag.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>

// The link node shows its target's label and stores none of its own.
inline constexpr uint64_t kQmdeLinkNodeClassId = 0xcdaace5ba465b790;

// The bit of a row's state word that says the row is expanded.
inline constexpr uint64_t kQmdeExpandedState = 2;

// The image of a kind that shows one image expanded and another collapsed.
constexpr uint64_t QmdeExpandableImage(uint64_t stateWord, uint64_t expanded, uint64_t collapsed) noexcept
{
    return (stateWord & kQmdeExpandedState) != 0 ? expanded : collapsed;
}

// Chooses the constructor a loader uses: no id is made, the record gives it.
struct QmdeNodeForLoading {};

class CQmdeTreeViewNode : public CZorBaseImpl<CZorObject, IZorUiExpTreeNode, IQmdeNodeId> {
public:
    // A node id that is null or no integer block makes a fresh one; the
    // label is set after that, so such an id always covers the fixed word.
    CQmdeTreeViewNode(IZorBase* nodeId, IZorString* label, uint64_t defaultImage);
    CQmdeTreeViewNode(QmdeNodeForLoading, uint64_t defaultImage) noexcept : defaultImage_(defaultImage) {}

    uint64_t GetImage(uint64_t stateWord) override;
    uint64_t GetOverlayImage(uint64_t stateWord) override;
    bool HasChildren() override;
    void GetText(CZorPtr<IZorString>& out) override;
    void GetSecondText(CZorPtr<IZorString>& out) override;
    void GetParentKey(CZorPtr<IZorStnKey>& out) override;
    void SetParentKey(IZorStnKey* key) override;
    void GetPreviousKey(CZorPtr<IZorStnKey>& out) override;
    void SetPreviousKey(IZorStnKey* key) override;
    void GetNextKey(CZorPtr<IZorStnKey>& out) override;
    void SetNextKey(IZorStnKey* key) override;
    void GetFirstChildKey(CZorPtr<IZorStnKey>& out) override;
    // A leaf has no children: a key is traced and ignored.
    void SetFirstChildKey(IZorStnKey* key) override;
    void SetText(const char16_t* text) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;
    uint64_t ReservedNodeOperation() override { return 0; }

    void GetNodeId(CZorPtr<IZorBlockInteger>& out) override { out = nodeId_; }
    void NewNodeId() override;

    // Label (not for the link node), node id, next-sibling key.
    [[nodiscard]] virtual CZorPtr<IZorRc> WriteBase(IZorDataStreamO& out);
    // Into a node made for loading; a wrong or missing element fails with
    // ZorErrBadData, a failing stream passes its code on unchanged.
    [[nodiscard]] virtual CZorPtr<IZorRc> ReadBase(IZorDataStreamI& in, IZorIntegerMap* registry);

protected:
    ~CQmdeTreeViewNode() override = default;

    CZorPtr<IZorString> label_;
    CZorPtr<IZorBlockInteger> nodeId_;
    uint64_t defaultImage_;

private:
    CZorPtr<IZorStnKey> nextKey_;
    CZorPtr<IZorStnKey> parentKey_;
    CZorPtr<IZorStnKey> previousKey_;
    CZorPtr<IZorString> secondText_;
};

class CQmdeTreeViewNodeEx : public CQmdeTreeViewNode {
public:
    using CQmdeTreeViewNode::CQmdeTreeViewNode;

    // True from the stored first child on, before any link pass.
    bool HasChildren() override { return !firstChildKey_.IsNull(); }
    void GetFirstChildKey(CZorPtr<IZorStnKey>& out) override { out = firstChildKey_; }
    void SetFirstChildKey(IZorStnKey* key) override { firstChildKey_.QueryFrom(key); }

    // The base record, then the first-child key.
    [[nodiscard]] CZorPtr<IZorRc> WriteBase(IZorDataStreamO& out) override;
    [[nodiscard]] CZorPtr<IZorRc> ReadBase(IZorDataStreamI& in, IZorIntegerMap* registry) override;

protected:
    ~CQmdeTreeViewNodeEx() override = default;

private:
    CZorPtr<IZorStnKey> firstChildKey_;
};

// The end of the records that keep nothing in their bag: an empty bag when
// writing; when reading, one object read and dropped, whatever it is.
[[nodiscard]] CZorPtr<IZorRc> QmdeWriteEmptyBag(IZorDataStreamO& out);
[[nodiscard]] CZorPtr<IZorRc> QmdeSkipBag(IZorDataStreamI& in, IZorIntegerMap* registry);
