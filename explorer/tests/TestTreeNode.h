// A minimal tree node for tests of the link operations: its four links, a
// label and a class id chosen by the test; it hands out the property object
// the test gives it.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Values/String.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "testing/Strings.h"

#include <cstdint>
#include <string>

class CTestTreeNode final : public CZorBaseImpl<CZorObject, IZorUiExpTreeNode> {
public:
    CTestTreeNode(std::u16string label, uint64_t classId) : label_(std::move(label)), classId_(classId) {}

    uint64_t GetClassId() override { return classId_; }

    uint64_t GetImage(uint64_t) override { return 0; }
    uint64_t GetOverlayImage(uint64_t) override { return 0; }
    bool HasChildren() override { return !firstChild_.IsNull(); }
    void GetText(CZorPtr<IZorString>& out) override { out = ZorTestString(label_); }
    void GetSecondText(CZorPtr<IZorString>& out) override { out = nullptr; }
    void GetParentKey(CZorPtr<IZorStnKey>& out) override { out = parent_; }
    void SetParentKey(IZorStnKey* key) override { parent_.Assign(key); }
    void GetPreviousKey(CZorPtr<IZorStnKey>& out) override { out = previous_; }
    void SetPreviousKey(IZorStnKey* key) override { previous_.Assign(key); }
    void GetNextKey(CZorPtr<IZorStnKey>& out) override { out = next_; }
    void SetNextKey(IZorStnKey* key) override { next_.Assign(key); }
    void GetFirstChildKey(CZorPtr<IZorStnKey>& out) override { out = firstChild_; }
    void SetFirstChildKey(IZorStnKey* key) override { firstChild_.Assign(key); }
    void SetText(const char16_t* text) override { label_ = text ? text : u""; }
    void CreateProperty(CZorPtr<IZorUiExpProperty>& out) override { out = property; }
    uint64_t ReservedNodeOperation() override { return 0; }

    const std::u16string& Label() const { return label_; }

    CZorPtr<IZorUiExpProperty> property;

private:
    ~CTestTreeNode() override = default;

    std::u16string label_;
    uint64_t classId_;
    CZorPtr<IZorStnKey> parent_, previous_, next_, firstChild_;
};
