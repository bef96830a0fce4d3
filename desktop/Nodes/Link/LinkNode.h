// CQmdeNodeLink: a leaf that stands for another node, named only by that
// node's storage key. It shows the target's label, contributes the target's
// sources, and stores no label of its own.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Link/NodeLink.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

inline constexpr uint64_t kQmdeLinkImage = 0xc59f7e601072b2e0;

class CQmdeNodeLink final
    : public CZorBaseImpl<CQmdeTreeViewNode, IQmdeNodeLink, IQmdeNodeSource, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeLinkClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;

    // A target that is no storage key gives a link without target.
    CQmdeNodeLink(IZorBase* nodeId, IZorBase* target);
    explicit CQmdeNodeLink(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kQmdeLinkImage) {}

    uint64_t GetClassId() override { return kClassId; }
    // The target's label while the target is there, else "(Empty Link)".
    void GetText(CZorPtr<IZorString>& out) override;
    // The label is the target's: traced and ignored.
    void SetText(const char16_t* text) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    void GetTarget(CZorPtr<IZorStnKey>& out) override { out = target_; }

    // The composed text of the target and what lies under it; null without
    // a live target or when the composition fails.
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void SetCompileError(IZorBase*) override {}

    // Base record without label, target key (or the null object), empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeLink() override = default;

    auto StoredFields() noexcept;

    CZorPtr<IZorStnKey> target_;
};
