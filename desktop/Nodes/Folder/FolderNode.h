// CQmdeNodeFolder: a node that groups others under a label. Its kind, fixed
// when it is made, chooses its images and the text of its tab; it adds
// nothing of its own to a model's sources.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "desktop/Nodes/Folder/NodeFolder.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"

#include <cstdint>

inline constexpr uint64_t kQmdeSourceFolderImage = 0x4c684d37e9baeb62;
inline constexpr uint64_t kQmdeSourceFolderExpandedImage = 0xc79f7173b7cc849c;
inline constexpr uint64_t kQmdeModelsFolderImage = 0x4c1603102e4266a6;
inline constexpr uint64_t kQmdeModelsFolderExpandedImage = 0x739b72f7949c8b00;

class CQmdeNodeFolder final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeFolder, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeFolderClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;

    // Always a fresh node id, made before the label is taken.
    CQmdeNodeFolder(IZorString* label, uint32_t kind);
    // Kind 0 until the record gives one.
    explicit CQmdeNodeFolder(QmdeNodeForLoading tag) noexcept;

    uint64_t GetClassId() override { return kClassId; }
    // A models folder has images of its own; every other kind, 0 included,
    // shows the source folder's.
    uint64_t GetImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    // A child whose key holds no tree node is traced and ends the list.
    void GetChildren(CZorPtr<IZorArray>& out) override;
    uint32_t GetKind() override { return kind_; }

    // Base record, kind as an unsigned 64-bit integer, empty bag.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeFolder() override = default;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    uint32_t kind_ = 0;
};
