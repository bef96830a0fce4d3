// CQmdeNodeSpecial: a source node whose formula text is generated from a
// kind and that kind's settings instead of being typed. It stores only the
// two; the text is made afresh, through the kind's tab, on every request.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/CompatibleParams/CompatibleParamsInterface.h"
#include "core/common/Values/String.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "platform/ui/Types.h"

#include <cstdint>

// The record's bag: the kind, and the settings as a bag of their own.
inline constexpr uint64_t kQmdeSpecialKindKey = 0x60e9f1c9185d50d4;
inline constexpr uint64_t kQmdeSpecialSettingsKey = 0x303f91a27e928feb;

// The node's context menu: cut, copy, delete and rename.
inline constexpr uint16_t kQmdeSpecialMenu = 211;

class CQmdeNodeSpecial final
    : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeSpecial, IQmdeNodeSource, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = kQmdeNodeSpecialClassId;
    // What the loader hands a read record out as.
    using LoadedAs = IZorUiExpTreeNode;
    static constexpr uint64_t kImage = 0xe5f774a49d7c8bd2;

    // Without a label the node takes its kind's name ("Source" for an
    // unknown kind) and, when no settings are given either, the kind's
    // default settings.
    CQmdeNodeSpecial(IZorBase* nodeId, IZorString* label, uint64_t kind, IZorBase* settings);
    explicit CQmdeNodeSpecial(QmdeNodeForLoading tag) noexcept : CZorBaseImpl(tag, kImage) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetImage(uint64_t) override { return kImage; }
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;

    uint64_t GetKind() override { return kind_; }
    void GetSettings(CZorPtr<IZorCompatibleParams>& out) override { out = settings_; }

    // Empty, never null, when the node is in no tree or its kind is unknown.
    void GetSourceText(CZorPtr<IZorString>& out) override;
    void SetCompileError(IZorBase* error) override { compileError_.QueryFrom(error); }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

private:
    ~CQmdeNodeSpecial() override = default;

    auto StoredFields() noexcept;

    friend CZorPtr<IZorRc> LoadSpecialNode(IZorDataStreamI&, IZorIntegerMap*, CZorPtr<IZorBase>&);

    CZorPtr<IZorAccRc> compileError_;
    uint64_t kind_ = 0;
    CZorPtr<IZorCompatibleParams> settings_;
};

// The node's record after its class id: the base record and the bag. A bag
// without the kind, or with settings that are no bag, fails with
// ZorErrBadData; no bag at all loads a node of kind 0.
[[nodiscard]] CZorPtr<IZorRc> LoadSpecialNode(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

// Menu 211, added to the module's resources once.
void QmdeAddSpecialMenu(zor::platform::ui::HINSTANCE instance);
