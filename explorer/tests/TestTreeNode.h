// Minimal tree nodes for tests of the link operations and the subtree
// record: their four links and a label, and either a class id chosen by the
// test or a stored record; they hand out the property object the test gives
// them.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/String.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "testing/BinStdTestSupport.h"
#include "testing/Strings.h"

#include <cstdint>
#include <string>

// The label and the four links; More are further interfaces the node answers.
template <class... More>
class CTestTreeNodeBase : public CZorBaseImpl<CZorObject, IZorUiExpTreeNode, More...> {
public:
    explicit CTestTreeNodeBase(std::u16string label) : label_(std::move(label)) {}

    uint64_t GetImage(uint64_t) override { return 0; }
    uint64_t GetOverlayImage(uint64_t) override { return 0; }
    bool HasChildren() override { return !firstChild_.IsNull(); }
    void GetText(CZorPtr<IZorString>& out) override { out = XZorString::Of(label_); }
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

protected:
    ~CTestTreeNodeBase() override = default;

    std::u16string label_;
    CZorPtr<IZorStnKey> parent_, previous_, next_, firstChild_;
};

class CTestTreeNode final : public CTestTreeNodeBase<> {
public:
    CTestTreeNode(std::u16string label, uint64_t classId) : CTestTreeNodeBase(std::move(label)), classId_(classId) {}

    uint64_t GetClassId() override { return classId_; }

private:
    ~CTestTreeNode() override = default;

    uint64_t classId_;
};

// A storable test node: the label, the two stored links and one more key
// reference (as a link node holds its target), written in that order.
class CTestStoredNode final : public CTestTreeNodeBase<IZorDataStreamable> {
public:
    static constexpr uint64_t kClassId = 0x7e57e0de5704ed01;

    explicit CTestStoredNode(std::u16string label) : CTestTreeNodeBase(std::move(label)) {}

    uint64_t GetClassId() override { return kClassId; }

    const CZorPtr<IZorStnKey>& Reference() const { return reference_; }
    void SetReference(IZorStnKey* key) { reference_.Assign(key); }

    [[nodiscard]] CZorPtr<IZorRc> Serialize(IZorDataStreamO& out) override
    {
        if (auto rc = out.WriteString(label_.size(), label_.data()))
            return rc;
        for (IZorStnKey* key : {next_.Get(), firstChild_.Get(), reference_.Get()}) {
            if (auto rc = out.WriteObject(key))
                return rc;
        }
        return nullptr;
    }

    [[nodiscard]] static CZorPtr<IZorRc> Load(IZorDataStreamI& in, IZorIntegerMap* registry, CZorPtr<IZorBase>& out)
    {
        CZorPtr<IZorString> label;
        if (auto rc = in.ReadString(label))
            return rc;
        auto node = ZorNew<CTestStoredNode>(ZorTestText(label));
        for (CZorPtr<IZorStnKey>* link : {&node->next_, &node->firstChild_, &node->reference_}) {
            CZorPtr<IZorBase> object;
            if (auto rc = in.ReadObject(registry, object))
                return rc;
            link->QueryFrom(object);
            if (object && !*link)
                return ZorRcNew(0x7e57e0de5704ed02, ZorErrBadData);
        }
        out.Assign(node->AsBase());
        return nullptr;
    }

private:
    ~CTestStoredNode() override = default;

    CZorPtr<IZorStnKey> reference_;
};

// The core classes and the storable test node: what reading or cloning a
// subtree of test nodes needs.
inline CZorPtr<IZorIntegerMap> ZorTestNodeRegistry()
{
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    XZorIntegerMap::Builder builder;
    XZorIntegerMap::New(builder);
    XZorIntegerMap::AddAll(builder, core.Get());
    zor_binstd_test::AddLoader<CTestStoredNode>(builder);
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(builder, registry);
    return registry;
}
