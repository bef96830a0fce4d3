// A project tree for tests of the node kinds and the tree services: a
// storage whose nodes are linked as the explorer links them, with the
// doubles the kinds not under test stand in for: a source node with a fixed
// text, a node of any class id, and a model node whose results the test sets.
#pragma once

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Object.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "project/storage/Storage/Storage.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qmde_test {

class CTextSource final : public CZorBaseImpl<CQmdeTreeViewNode, IQmdeNodeSource> {
public:
    CTextSource(std::u16string_view label, std::u16string_view text)
        : CZorBaseImpl(nullptr, ZorTestString(label).Get(), 0), text_(ZorTestString(text))
    {
    }
    uint64_t GetClassId() override { return kQmdeNodeSourceClassId; }
    void GetSourceText(CZorPtr<IZorString>& out) override { out = text_; }
    void SetCompileError(IZorBase*) override {}

private:
    ~CTextSource() override = default;
    CZorPtr<IZorString> text_;
};

class CKindNode final : public CZorBaseImpl<CQmdeTreeViewNodeEx> {
public:
    CKindNode(std::u16string_view label, uint64_t classId)
        : CZorBaseImpl(nullptr, ZorTestString(label).Get(), 0), classId_(classId)
    {
    }
    uint64_t GetClassId() override { return classId_; }

private:
    ~CKindNode() override = default;
    uint64_t classId_;
};

class CNoResults final : public CZorBaseImpl<CZorObject, IQmrtAtomicResults> {
public:
    void GetSourceIdentity(CZorPtr<IZorBlockInteger>& out) override { out = nullptr; }
    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = nullptr; }
    bool IsComplete(bool*) override { return false; }
    void GetPerformance(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override
    {
        model = nullptr;
        index = nullptr;
    }
    bool GetBestVariables(CZorPtr<IZorObjectMap>*, CZorPtr<IZorObjectMap>*) override { return false; }
    bool GetRunFlag() override { return false; }
    uint64_t CheckDue() override { return 0; }
    void GetError(CZorPtr<IZorRc>& out) override { out = nullptr; }

private:
    ~CNoResults() override = default;
};

// Answers the results and the results error the test gives it.
class CModelDouble final : public CZorBaseImpl<CQmdeTreeViewNodeEx, IQmdeNodeModel> {
public:
    explicit CModelDouble(std::u16string_view label) : CZorBaseImpl(nullptr, ZorTestString(label).Get(), 0) {}

    CZorPtr<IQmrtAtomicResults> results;
    CZorPtr<IZorRc> resultsError;

    uint64_t GetClassId() override { return kQmdeNodeModelClassId; }
    void GetModelKey(CZorPtr<IZorBlockInteger>& out) override { out = nodeId_; }
    bool GetGeneralFlag() override { return false; }
    bool GetShowIndexPerformance() override { return false; }
    bool AreResultsCurrent(uint8_t, bool*) override { return false; }
    void GetPerformanceInfos(CZorPtr<IQmrtPerformanceInfo>& model, CZorPtr<IQmrtPerformanceInfo>& index) override
    {
        model = nullptr;
        index = nullptr;
    }
    CZorPtr<IZorRc> BuildModelInput(uint8_t, CZorPtr<IQmrtAtomicInput>& out) override
    {
        out = nullptr;
        return nullptr;
    }
    void SwapResults(IZorBase*, CZorPtr<IQmrtAtomicResults>*) override {}
    CZorPtr<IZorRc> GetResults(CZorPtr<IQmrtAtomicResults>& out) override
    {
        out = results;
        return nullptr;
    }
    CZorPtr<IZorRc> GetCurrentResults(CZorPtr<IQmrtAtomicResults>& out) override { return GetResults(out); }
    void GetConfig(CZorPtr<IQmrtAtomicConfig>& out) override { out = nullptr; }
    void SetRunActive(uint64_t) override {}
    double GetSelfTestVolatility() override { return 0; }
    void GetSelfTestValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override
    {
        discrete = nullptr;
        real = nullptr;
    }
    void GetGraphValues(CZorPtr<IZorObjectMap>& discrete, CZorPtr<IZorObjectMap>& real) override
    {
        discrete = nullptr;
        real = nullptr;
    }
    void GetGraphSymbol(CZorPtr<IZorString>& out) override { out = nullptr; }
    void GetResultsError(CZorPtr<IZorRc>& out) override { out = resultsError; }
    void ShowModelErrors() override {}
    void SetSelectedTab(uint64_t) override {}
    uint64_t GetSelectedTab() override { return 0; }

private:
    ~CModelDouble() override = default;
};

// A storage whose nodes the test hangs into one tree; cleared at the end, so
// that the nodes' links to each other's keys are let go.
class NodeTree {
public:
    NodeTree() { ZorStnCreateStorage(storage_); }
    ~NodeTree()
    {
        if (storage_)
            storage_->Clear();
    }

    // Stored under a new key and linked as the parent's last child (a top
    // node after the last one added without parent).
    template <class Node>
    CZorPtr<IZorStnKey> Add(const CZorPtr<Node>& node, IZorStnKey* parent = nullptr)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage_->NewKey(key));
        EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
        if (parent) {
            EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), parent,
                                                          XZorUiExpTreeControl::GetLastChild(parent).Get(), nullptr));
            return key;
        }
        if (lastTop_) {
            EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), nullptr, lastTop_.Get(), nullptr));
        }
        lastTop_ = key;
        return key;
    }
    CZorPtr<IZorStnKey> Source(std::u16string_view label, std::u16string_view text, IZorStnKey* parent = nullptr)
    {
        return Add(ZorNew<CTextSource>(label, text), parent);
    }
    CZorPtr<IZorStnKey> Kind(std::u16string_view label, uint64_t classId, IZorStnKey* parent = nullptr)
    {
        return Add(ZorNew<CKindNode>(label, classId), parent);
    }
    // As a delete command leaves it: detached, the node still in the key.
    void Detach(IZorStnKey* key) { EXPECT_FALSE(storage_->DetachKey(key)); }

    IZorStnStorage* Storage() const { return storage_.Get(); }

private:
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> lastTop_;
};

inline std::u16string TextOf(IZorStnKey* key)
{
    CZorPtr<IZorString> text;
    if (const auto node = ZorUiExpNodeOf(key))
        node->GetText(text);
    return ZorTestText(text);
}

} // namespace qmde_test
