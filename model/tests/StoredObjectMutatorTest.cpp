#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "testing/BinStdTestSupport.h"
#include "testing/StoredObjectMutator.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_binstd_test;
using zor_fuzz::ParseStored;
using zor_fuzz::StoredNode;

// A stored one-bucket object map holding {4: 5, 6: null}.
ByteVector SmallMap()
{
    return Bytes{}.U64(CZorObjectMap::kClassId).U64(1).U64(2).Integer(4).Integer(5).Integer(6).Null().bytes;
}

std::vector<StoredNode::Kind> KindsOf(const StoredNode& node)
{
    std::vector<StoredNode::Kind> kinds;
    for (const StoredNode& child : node.children)
        kinds.push_back(child.kind);
    return kinds;
}

TEST(StoredObjectMutatorTest, TheTreeHoldsWhatEachLoaderReadAndWritesBackTheSameBytes)
{
    const auto registry = TestRegistry();
    const ByteVector bytes = SmallMap();
    const StoredNode root = ParseStored(bytes.data(), bytes.size(), registry.Get());
    using K = StoredNode::Kind;
    ASSERT_EQ(KindsOf(root), (std::vector<K>{K::Object}));
    const StoredNode& map = root.children[0];
    EXPECT_EQ(map.Number(), CZorObjectMap::kClassId);
    // Bucket count, the bucket's entry count, then two keys and two values.
    EXPECT_EQ(KindsOf(map), (std::vector<K>{K::Number, K::Number, K::Object, K::Object, K::Object, K::Object}));
    EXPECT_EQ(map.children[1].Number(), 2u);
    EXPECT_EQ(KindsOf(map.children[2]), (std::vector<K>{K::Number}));
    EXPECT_EQ(map.children[5].Number(), ZorClassIdNull);
    EXPECT_TRUE(map.children[5].children.empty());

    ByteVector written;
    root.WriteTo(written);
    EXPECT_EQ(written, bytes);
}

TEST(StoredObjectMutatorTest, WhatTheLoadersDidNotReachStaysBehindTheTree)
{
    const auto registry = TestRegistry();
    ByteVector bytes = SmallMap();
    bytes.resize(bytes.size() - 3);  // the last value's class id cut short
    const ZorTraceCapture traces;   // the read past the end is traced
    const StoredNode root = ParseStored(bytes.data(), bytes.size(), registry.Get());
    ASSERT_FALSE(root.children.empty());
    EXPECT_EQ(root.children[0].children.size(), 5u);  // the map's counts and three whole objects
    ByteVector written;
    root.WriteTo(written);
    EXPECT_EQ(written, bytes);
}

} // namespace
