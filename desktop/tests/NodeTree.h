// A project tree for tests of the node kinds and the tree services: a
// storage whose nodes are linked as the explorer links them, real source
// nodes and nodes of any class id for the kinds not built here.
#pragma once

#include "core/common/Object/Object.h"
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Source/SourceNode.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "desktop/tests/ModelDouble.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "project/storage/Storage/Storage.h"
#include "testing/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qmde_test {

class CKindNode final : public CZorBaseImpl<CQmdeTreeViewNodeEx> {
public:
    CKindNode(std::u16string_view label, uint64_t classId)
        : CZorBaseImpl(nullptr, XZorString::Of(label).Get(), 0), classId_(classId)
    {
    }
    uint64_t GetClassId() override { return classId_; }

private:
    ~CKindNode() override = default;
    uint64_t classId_;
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
        return Add(ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(label).Get(), XZorString::Of(text).Get()), parent);
    }
    CZorPtr<IZorStnKey> Folder(std::u16string_view label, uint32_t kind, IZorStnKey* parent = nullptr)
    {
        return Add(ZorNew<CQmdeNodeFolder>(XZorString::Of(label).Get(), kind), parent);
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

// The id of a key; 0 for none.
inline uint64_t KeyIdOf(const CZorPtr<IZorStnKey>& key)
{
    return key ? key->GetId() : 0;
}

inline std::u16string TextOf(IZorStnKey* key)
{
    CZorPtr<IZorString> text;
    if (const auto node = ZorUiExpNodeOf(key))
        node->GetText(text);
    return ZorTestText(text);
}

} // namespace qmde_test
