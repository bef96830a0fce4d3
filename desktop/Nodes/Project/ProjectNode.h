// CQmdeNodeProject: the top node of a project tree; its label is the
// project's name and it holds the project's free-text description.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

class CQmdeNodeProject final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeProject, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeProjectClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IQmdeNodeProject;
    static constexpr uint64_t kExpandedImage = 0xbc6118f792a63d84;
    static constexpr uint64_t kCollapsedImage = 0xd3897bc641e2d67e;

    // The reserved word starts at 0.
    CQmdeNodeProject(IZorBase* nodeId, IZorString* label, IZorString* description);
    explicit CQmdeNodeProject(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kExpandedImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    void GetDescription(CZorPtr<IZorString>& out) override { out = description_; }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeProject() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    // Nothing reads it: a stored value is kept and written back as it was,
    // until an edit builds a new node.
    uint64_t reservedWord_ = 0;
    CZorPtr<IZorString> description_;
};
