// What the node tests share for stored records: a class registry of the core
// and storage loaders plus the node kinds under test, and reading one record.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/Key.h"
#include "project/storage/Key/KeyLoaders.h"
#include "project/storage/Storage/Storage.h"
#include "testing/BinStdTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qmde_test {

inline std::vector<uint64_t> Words(IZorBlockInteger* block)
{
    std::vector<uint64_t> words;
    for (uint64_t i = 0; block && i < block->GetCount(); ++i)
        words.push_back(static_cast<uint64_t>(block->Get(i)));
    return words;
}

template <class Node>
std::vector<uint64_t> IdOf(Node* node)
{
    CZorPtr<IZorBlockInteger> id;
    CZorPtr<IQmdeNodeId>::Query(static_cast<IZorUiExpTreeNode*>(node))->GetNodeId(id);
    return Words(id.Get());
}

// A node id block of the given words.
inline CZorPtr<IZorBase> IdBlock(std::initializer_list<int64_t> words)
{
    auto block = CZorBlockInteger::New(words.size());
    uint64_t i = 0;
    for (const int64_t w : words)
        block->Set(i++, w);
    return CZorPtr<IZorBase>(static_cast<IZorBlockInteger*>(block.Get()));
}

template <class T>
void AddNodeLoader(XZorIntegerMap::Builder& b)
{
    const auto loader = ZorNew<CZorClassLoader<T>>();
    b->Set(T::kClassId, static_cast<IZorClassLoader*>(loader.Get()));
}

// Core and storage loaders, the given kinds' loaders, and (for records read
// on their own) a key loader over the given keys.
template <class... Kinds>
CZorPtr<IZorIntegerMap> NodeRegistry(const std::vector<IZorStnKey*>& keys = {})
{
    CZorPtr<IZorIntegerMap> core;
    ZorCoreRegisterClasses(core);
    CZorPtr<IZorIntegerMap> storage;
    ZorStnGetStorageLoaders(storage);
    XZorIntegerMap::Builder b;
    XZorIntegerMap::New(b);
    XZorIntegerMap::AddAll(b, core.Get());
    XZorIntegerMap::AddAll(b, storage.Get());
    (AddNodeLoader<Kinds>(b), ...);
    if (!keys.empty()) {
        XZorIntegerMap::Builder ids;
        XZorIntegerMap::New(ids);
        for (IZorStnKey* key : keys)
            ids->Set(key->GetId(), key);
        CZorPtr<IZorIntegerMap> idMap;
        XZorIntegerMap::Freeze(ids, idMap);
        const auto loader = ZorNew<CZorStnKeyClassLoader>(idMap);
        b->Set(CZorStnKey::kClassId, static_cast<IZorClassLoader*>(loader.Get()));
    }
    CZorPtr<IZorIntegerMap> registry;
    XZorIntegerMap::Freeze(b, registry);
    return registry;
}

inline zor_binstd_test::ByteVector RecordOf(IZorBase* node)
{
    zor_binstd_test::Writer writer;
    EXPECT_FALSE(writer.Out().WriteObject(node));
    return writer.Bytes();
}

inline CZorPtr<IZorRc> ReadNode(const zor_binstd_test::ByteVector& bytes, IZorIntegerMap* registry,
                                CZorPtr<IZorUiExpTreeNode>& out)
{
    const auto reader = zor_binstd_test::ReaderOver(bytes);
    CZorPtr<IZorBase> object;
    auto rc = reader->ReadObject(registry, object);
    out.QueryFrom(object);
    return rc;
}

// Reads a record put together element by element after its class id.
inline CZorPtr<IZorRc> ReadElements(uint64_t classId, const std::vector<zor_binstd_test::ByteVector>& elements,
                                    IZorIntegerMap* registry, CZorPtr<IZorUiExpTreeNode>& out)
{
    zor_binstd_test::ByteVector bytes = zor_binstd_test::Bytes().U64(classId).bytes;
    for (const zor_binstd_test::ByteVector& element : elements)
        bytes.insert(bytes.end(), element.begin(), element.end());
    return ReadNode(bytes, registry, out);
}

// The node of a record that should load, or null after checking that one
// that should not fails with ZorErrBadData and hands out nothing.
inline CZorPtr<IZorUiExpTreeNode> ReadElementsExpecting(bool loads, uint64_t classId,
                                                        const std::vector<zor_binstd_test::ByteVector>& elements,
                                                        IZorIntegerMap* registry)
{
    CZorPtr<IZorUiExpTreeNode> node;
    const CZorPtr<IZorRc> rc = ReadElements(classId, elements, registry, node);
    if (!loads) {
        EXPECT_TRUE(rc && rc->GetErrorId() == ZorErrBadData);
        EXPECT_FALSE(node);
        return nullptr;
    }
    EXPECT_FALSE(rc);
    EXPECT_TRUE(node);
    return node;
}

} // namespace qmde_test
