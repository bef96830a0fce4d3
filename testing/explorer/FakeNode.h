// The node kind of the fake application: a label, the four tree links, and
// what a test needs beyond that: a key it holds (to tie a stored node to
// another key), a record that cannot be written, and the property it shows.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <cstdint>
#include <functional>
#include <string>

class CFakeNode final : public CZorBaseImpl<CZorObject, IZorUiExpTreeNode, IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x6a1f3c2e9b804d57;
    // The site of the failure an unwritable node's record answers.
    static constexpr uint64_t kUnwritableSite = 0x51c0e7a9d2b34f68;

    explicit CFakeNode(std::u16string label) : label_(std::move(label)) {}

    // IZorUiTreeViewItem
    uint64_t GetImage(uint64_t) override { return 0; }
    uint64_t GetOverlayImage(uint64_t) override { return 0; }
    bool HasChildren() override { return !firstChild_.IsNull(); }
    void GetText(CZorPtr<IZorString>& out) override;
    void GetSecondText(CZorPtr<IZorString>& out) override { out = nullptr; }

    // IZorUiExpTreeNode
    void GetParentKey(CZorPtr<IZorStnKey>& out) override { out = parent_; }
    void SetParentKey(IZorStnKey* key) override { parent_.Assign(key); }
    void GetPreviousKey(CZorPtr<IZorStnKey>& out) override { out = previous_; }
    void SetPreviousKey(IZorStnKey* key) override { previous_.Assign(key); }
    void GetNextKey(CZorPtr<IZorStnKey>& out) override { out = next_; }
    void SetNextKey(IZorStnKey* key) override { next_.Assign(key); }
    void GetFirstChildKey(CZorPtr<IZorStnKey>& out) override { out = firstChild_; }
    void SetFirstChildKey(IZorStnKey* key) override { firstChild_.Assign(key); }
    void SetText(const char16_t* text) override { label_ = text ? text : u""; }
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override;
    uint64_t ReservedNodeOperation() override { return 0; }

    // IZorDataStreamable: the label and the four links.
    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override;
    uint64_t GetClassId() override { return kClassId; }
    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out);

    const std::u16string& Label() const { return label_; }
    void HoldKey(IZorStnKey* key) { held_.Assign(key); }
    IZorStnKey* HeldKey() const { return held_.Get(); }
    void MakeUnwritable() { unwritable_ = true; }
    std::function<void(CZorPtr<IZorUiExpProperty>&)> makeProperty;

private:
    ~CFakeNode() override = default;

    std::u16string label_;
    CZorPtr<IZorStnKey> parent_, previous_, next_, firstChild_;
    CZorPtr<IZorStnKey> held_;
    bool unwritable_ = false;
};
