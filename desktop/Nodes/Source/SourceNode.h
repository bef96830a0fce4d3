// CQmdeNodeSource: a leaf that holds one piece of formula text typed by the
// user, and the compile error the user was sent to it for.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "math/ac/Compiler/Error/AccRc.h"

#include <cstdint>

class CQmdeNodeSource final : public CZorBaseImpl<CQmdeTreeViewNode, IQmdeNodeSource, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeSourceClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IQmdeNodeSource;
    static constexpr uint64_t kImage = 0x59c859335ab3cc39;
    static constexpr uint64_t kSelectedImage = 0x91eb0b77ea5a9b25;

    CQmdeNodeSource(IZorBase* nodeId, IZorString* label, IZorString* text);
    explicit CQmdeNodeSource(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t stateWord) override;
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    void GetSourceText(CZorPtr<IZorString>& out) override { out = text_; }
    void SetCompileError(IZorBase* error) override;
    // The pending error, which is forgotten: it is shown once.
    void TakeCompileError(CZorPtr<IZorAccRc>& out);

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeSource() override;

    // What Serialize writes and Load reads, in the stored order.
    auto StoredFields() noexcept;

    CZorPtr<IZorString> text_;
    CZorPtr<IZorAccRc> compileError_;
};
