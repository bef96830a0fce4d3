#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "explorer/TreeView/NodeIo/NodeIo.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "explorer/tests/TestTreeNode.h"
#include "project/storage/Key/Key.h"
#include "project/storage/Storage/Storage.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;
using Keys = std::vector<CZorPtr<IZorStnKey>>;

// Seeded with machine entropy: two storages with one identity would count
// as the same project.
CZorPtr<IZorStnStorage> NewStorage()
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    return storage;
}

CTestStoredNode* StoredNode(IZorStnKey* key)
{
    return dynamic_cast<CTestStoredNode*>(ZorUiExpNodeOf(key).Get());
}

std::string Label(IZorStnKey* key)
{
    CTestStoredNode* node = StoredNode(key);
    return node ? std::string(node->Label().begin(), node->Label().end()) : std::string("-");
}

// The subtree below key as "P(A(A1 A2) B)", through first-child and next
// links; a node whose parent or previous link disagrees with where it was
// reached is marked with '!'. Only the key itself is shown of its own level.
std::string Shape(IZorStnKey* key, IZorStnKey* parent = nullptr, bool withSiblings = false)
{
    std::string text;
    CZorPtr<IZorStnKey> previous;
    for (CZorPtr<IZorStnKey> current(key); current;) {
        CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(current.Get());
        text += (previous ? " " : "") + Label(current.Get());
        if (!node)
            break;
        if (!ZorComparable::IsSame(ZorUiExpParentKey(node.Get()).Get(), parent) ||
            !ZorComparable::IsSame(ZorUiExpPreviousKey(node.Get()).Get(), previous.Get()))
            text += "!";
        if (auto child = ZorUiExpFirstChildKey(node.Get()))
            text += "(" + Shape(child.Get(), current.Get(), true) + ")";
        if (!withSiblings)
            break;
        previous = current;
        current = ZorUiExpNextKey(node.Get());
    }
    return text;
}

// Every key of the subtree below key, in pre-order.
void CollectPreOrder(IZorStnKey* key, Keys& out)
{
    out.emplace_back(key);
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    for (auto child = node ? ZorUiExpFirstChildKey(node.Get()) : nullptr; child;) {
        CollectPreOrder(child.Get(), out);
        child = ZorUiExpNextKey(ZorUiExpNodeOf(child.Get()).Get());
    }
}

class NodeIoTest : public ZorLeakCheckTest {
protected:
    NodeIoTest() : a(NewStorage()), b(NewStorage()), registry(ZorTestNodeRegistry()) {}
    // Nodes hold keys and keys hold nodes: only Clear breaks those cycles.
    ~NodeIoTest() override
    {
        root.Reset();
        collector.Reset();
        a->Clear();
        b->Clear();
    }

    static CZorPtr<IZorStnKey> Node(IZorStnStorage* storage, const char16_t* label)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage->NewKey(key));
        EXPECT_FALSE(key->SetObject(ZorNew<CTestStoredNode>(label)->AsBase()));
        return key;
    }
    // The stored links only: parent's first child and the chain of next siblings.
    static void Chain(IZorStnKey* parent, const Keys& children)
    {
        if (parent)
            ZorUiExpNodeOf(parent)->SetFirstChildKey(children.empty() ? nullptr : children[0].Get());
        for (size_t i = 0; i + 1 < children.size(); ++i)
            ZorUiExpNodeOf(children[i].Get())->SetNextKey(children[i + 1].Get());
    }

    // In a: T, then P(A(A1 A2) B(B1) C), then Q, all on the top level; A
    // refers to T outside the subtree, B to A inside it.
    void BuildSample()
    {
        t = Node(a.Get(), u"T");
        p = Node(a.Get(), u"P");
        q = Node(a.Get(), u"Q");
        const auto nodeA = Node(a.Get(), u"A");
        const auto nodeB = Node(a.Get(), u"B");
        Chain(nullptr, {t, p, q});
        Chain(p.Get(), {nodeA, nodeB, Node(a.Get(), u"C")});
        Chain(nodeA.Get(), {Node(a.Get(), u"A1"), Node(a.Get(), u"A2")});
        Chain(nodeB.Get(), {Node(a.Get(), u"B1")});
        StoredNode(nodeA.Get())->SetReference(t.Get());
        StoredNode(nodeB.Get())->SetReference(nodeA.Get());
        ASSERT_TRUE(XZorUiExpTreeControlInit::LinkSubtree(t.Get(), nullptr, nullptr));
        ASSERT_EQ(Shape(t.Get(), nullptr, true), "T P(A(A1 A2) B(B1) C) Q");
    }

    static ByteVector Write(IZorStnKey* key, IZorStnStorage* storage)
    {
        zor_binstd_test::Writer writer;
        EXPECT_EQ(ZorRcTextUtf8(XZorUiExpNodeIo::WriteSubtree(key, storage, writer.Out())), "success");
        return writer.Bytes();
    }
    CZorPtr<IZorRc> Read(const ByteVector& bytes, IZorStnStorage* storage)
    {
        const auto in = zor_binstd_test::ReaderOver(bytes);
        return XZorUiExpNodeIo::ReadSubtree(*in, registry.Get(), storage, root, collector);
    }

    static ByteVector Identity(IZorStnStorage* storage)
    {
        CZorPtr<IZorBlockInteger> identity;
        storage->GetIdentity(identity);
        Bytes bytes;
        for (uint64_t i = 0; i < identity->GetCount(); ++i)
            bytes.U64(static_cast<uint64_t>(identity->Get(i)));
        return bytes.bytes;
    }

    CZorPtr<IZorStnStorage> a, b;
    CZorPtr<IZorIntegerMap> registry;
    CZorPtr<IZorStnKey> t, p, q;
    CZorPtr<IZorStnKey> root;
    CZorPtr<IZorStxKeyCollector> collector;
};

TEST_F(NodeIoTest, RoundTripKeepsEveryLevelsOrderUnderNewKeysAndLeavesTheSourceAsItWas)
{
    BuildSample();
    Keys original;
    CollectPreOrder(p.Get(), original);
    const ByteVector bytes = Write(p.Get(), a.Get());

    // The record: identity, count, ids in pre-order, then the node array;
    // P's next sibling Q is not part of it.
    Bytes head;
    head.bytes = Identity(a.Get());
    head.U64(original.size());
    for (const auto& key : original)
        head.U64(key->GetId());
    head.U64(0x75ce196eb50b726e).U64(original.size());
    ASSERT_GE(bytes.size(), head.bytes.size());
    EXPECT_EQ(ByteVector(bytes.begin(), bytes.begin() + head.bytes.size()), head.bytes);
    EXPECT_EQ(Shape(t.Get(), nullptr, true), "T P(A(A1 A2) B(B1) C) Q");
    // Nor does P's node name Q: the record is the one P writes as a last sibling.
    ZorUiExpNodeOf(p.Get())->SetNextKey(nullptr);
    EXPECT_EQ(Write(p.Get(), a.Get()), bytes);
    ZorUiExpNodeOf(p.Get())->SetNextKey(q.Get());

    const uint64_t before = a->GetKeyCount();
    ASSERT_EQ(ZorRcTextUtf8(Read(bytes, a.Get())), "success");
    EXPECT_EQ(Shape(root.Get()), "P(A(A1 A2) B(B1) C)");
    CZorPtr<IZorUiExpTreeNode> rootNode = ZorUiExpNodeOf(root.Get());
    EXPECT_FALSE(ZorUiExpNextKey(rootNode.Get()));
    EXPECT_FALSE(ZorUiExpParentKey(rootNode.Get()));
    Keys copy;
    CollectPreOrder(root.Get(), copy);
    std::set<uint64_t> ids;
    for (const auto& key : original)
        ids.insert(key->GetId());
    for (const auto& key : copy)
        EXPECT_TRUE(ids.insert(key->GetId()).second) << Label(key.Get());
    EXPECT_EQ(a->GetKeyCount(), before + original.size());

    // Cleared, the collector leaves the copy in the storage.
    collector->Clear();
    collector.Reset();
    EXPECT_EQ(a->GetKeyCount(), before + original.size());
    EXPECT_EQ(Shape(root.Get()), "P(A(A1 A2) B(B1) C)");
}

TEST_F(NodeIoTest, AKeyWithoutTreeNodeTravelsAsAnAbsentNode)
{
    BuildSample();
    CZorPtr<IZorStnKey> other;
    ASSERT_FALSE(a->NewKey(other));
    ASSERT_FALSE(other->SetObject(ZorNew<CZorInteger>(7)->AsBase()));
    ZorUiExpNodeOf(XZorUiExpTreeControl::GetLastChild(p.Get()).Get())->SetNextKey(other.Get());
    const ZorTraceCapture traces;  // the key without a tree node is traced where the walk meets it
    const ByteVector bytes = Write(p.Get(), a.Get());
    // Last in pre-order, so the record ends with its absent node.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(ByteVector(bytes.end() - 8, bytes.end()), Bytes().Null().bytes);

    ASSERT_EQ(ZorRcTextUtf8(Read(bytes, a.Get())), "success");
    EXPECT_EQ(Shape(root.Get()), "P(A(A1 A2) B(B1) C -)");
    CZorPtr<IZorStnKey> copy = XZorUiExpTreeControl::GetLastChild(root.Get());
    CZorPtr<IZorBase> object;
    ASSERT_FALSE(copy->GetObject(object));
    EXPECT_FALSE(object);
    EXPECT_FALSE(ZorComparable::IsSame(copy.Get(), other.Get()));
}

TEST_F(NodeIoTest, AFailedWriteStillRestoresTheRootsNextSibling)
{
    BuildSample();
    // A node that cannot be stored, as P's last child, makes the write fail
    // after the walk.
    CZorPtr<IZorStnKey> plain;
    ASSERT_FALSE(a->NewKey(plain));
    ASSERT_FALSE(plain->SetObject(ZorNew<CTestTreeNode>(u"X", 0x1111)->AsBase()));
    ASSERT_TRUE(XZorUiExpTreeControlInsert::Insert(plain.Get(), p.Get(), XZorUiExpTreeControl::GetLastChild(p.Get()).Get(),
                                                   nullptr));

    zor_binstd_test::Writer writer;
    const ZorTraceCapture traces;  // the node that cannot be stored is traced
    EXPECT_TRUE(XZorUiExpNodeIo::WriteSubtree(p.Get(), a.Get(), writer.Out()));
    EXPECT_EQ(Shape(t.Get(), nullptr, true), "T P(A(A1 A2) B(B1) C -) Q");
}

TEST_F(NodeIoTest, OutsideReferencesKeepTheirLiveTargetOnlyInTheSourceStorage)
{
    BuildSample();
    // b holds keys under the same ids as a, so a reference read there by id
    // would find an unrelated node.
    for (uint64_t i = 0; i < a->GetKeyCount(); ++i)
        Node(b.Get(), u"Unrelated");
    const ByteVector bytes = Write(p.Get(), a.Get());

    for (IZorStnStorage* storage : {a.Get(), b.Get()}) {
        SCOPED_TRACE(storage == a.Get() ? "same storage" : "other storage");
        ASSERT_EQ(ZorRcTextUtf8(Read(bytes, storage)), "success");
        CZorPtr<IZorUiExpTreeNode> rootNode = ZorUiExpNodeOf(root.Get());
        CZorPtr<IZorStnKey> copyA = ZorUiExpFirstChildKey(rootNode.Get());
        CZorPtr<IZorStnKey> copyB = ZorUiExpNextKey(ZorUiExpNodeOf(copyA.Get()).Get());
        ASSERT_EQ(Label(copyA.Get()) + Label(copyB.Get()), "AB");
        const auto& target = StoredNode(copyA.Get())->Reference();
        if (storage == a.Get())
            EXPECT_TRUE(ZorComparable::IsSame(target.Get(), t.Get()));
        else
            EXPECT_FALSE(target);
        EXPECT_TRUE(ZorComparable::IsSame(StoredNode(copyB.Get())->Reference().Get(), copyA.Get()));
    }
}

TEST_F(NodeIoTest, CloneIntoTheSameOrAnotherStorageIsProvisionalUntilTheCollectorIsCleared)
{
    BuildSample();
    for (uint64_t i = 0; i < a->GetKeyCount(); ++i)
        Node(b.Get(), u"Unrelated");

    for (IZorStnStorage* storage : {a.Get(), b.Get()}) {
        SCOPED_TRACE(storage == a.Get() ? "same storage" : "other storage");
        const uint64_t before = storage->GetKeyCount();
        XZorUiExpTreeControl::CloneSubtree(root, p.Get(), registry.Get(), storage, collector);
        ASSERT_TRUE(root && collector);
        EXPECT_EQ(Shape(root.Get()), "P(A(A1 A2) B(B1) C)");
        EXPECT_EQ(storage->GetKeyCount(), before + 7);
        CZorPtr<IZorStnKey> copyA = ZorUiExpFirstChildKey(ZorUiExpNodeOf(root.Get()).Get());
        const auto& target = StoredNode(copyA.Get())->Reference();
        EXPECT_TRUE(storage == a.Get() ? ZorComparable::IsSame(target.Get(), t.Get()) : !target);

        // Dropped, the collector takes the clone out again.
        collector.Reset();
        EXPECT_EQ(storage->GetKeyCount(), before);
        EXPECT_FALSE(ZorUiExpNodeOf(root.Get()));
        XZorUiExpTreeControl::CloneSubtree(root, p.Get(), registry.Get(), storage, collector);
        collector->Clear();
        collector.Reset();
        EXPECT_EQ(storage->GetKeyCount(), before + 7);
    }
    EXPECT_EQ(Shape(t.Get(), nullptr, true), "T P(A(A1 A2) B(B1) C) Q");
}

// Crafted records of a root R (id 100) over C1 (101) and C2 (102).
constexpr uint64_t kR = 100, kC1 = 101, kC2 = 102;

struct CraftedNode {
    const char16_t* label;
    uint64_t next = 0; // 0: absent link
    uint64_t child = 0;
};

void AppendKey(Bytes& bytes, uint64_t id)
{
    if (id == 0)
        bytes.Null();
    else
        bytes.U64(CZorStnKey::kClassId).U64(id);
}

void AppendNode(Bytes& bytes, const CraftedNode& node)
{
    const std::u16string label(node.label);
    bytes.U64(CTestStoredNode::kClassId).U64(label.size());
    for (char16_t unit : label)
        bytes.Byte(static_cast<unsigned char>(unit)).Byte(static_cast<unsigned char>(unit >> 8));
    AppendKey(bytes, node.next);
    AppendKey(bytes, node.child);
    AppendKey(bytes, 0);
}

struct CraftedRecord {
    const char* name;
    std::vector<uint64_t> ids;
    std::vector<CraftedNode> nodes;
    // What stands in place of the node array: none means the array of nodes.
    std::optional<ByteVector> nodesInstead;
};

ByteVector Craft(const ByteVector& identity, const CraftedRecord& record)
{
    Bytes bytes;
    bytes.bytes = identity;
    bytes.U64(record.ids.size());
    for (uint64_t id : record.ids)
        bytes.U64(id);
    if (record.nodesInstead) {
        bytes.bytes.insert(bytes.bytes.end(), record.nodesInstead->begin(), record.nodesInstead->end());
    } else {
        bytes.U64(0x75ce196eb50b726e).U64(record.nodes.size());
        for (const auto& node : record.nodes)
            AppendNode(bytes, node);
    }
    return bytes.bytes;
}

TEST_F(NodeIoTest, BadRecordsFailAsBadDataAndLeaveNoKeyBehind)
{
    BuildSample();
    const ByteVector foreign(64, 0);
    const std::vector<uint64_t> ids{kR, kC1, kC2};
    // The sound record the rows below damage; it reads.
    const CraftedRecord sound{"sound", ids, {{u"R", 0, kC1}, {u"C1", kC2}, {u"C2"}}, std::nullopt};
    ASSERT_EQ(ZorRcTextUtf8(Read(Craft(foreign, sound), a.Get())), "success");
    EXPECT_EQ(Shape(root.Get()), "R(C1 C2)");
    collector.Reset();

    const std::vector<CraftedRecord> rows{
        {"node array shorter than the key list", ids, {{u"R", 0, kC1}, {u"C1"}}, std::nullopt},
        {"node array absent", ids, {}, Bytes().Null().bytes},
        {"node array no array", ids, {}, Bytes().Integer(3).bytes},
        {"next sibling loops back", ids, {{u"R", 0, kC1}, {u"C1", kC2}, {u"C2", kC1}}, std::nullopt},
        {"first child is the root", ids, {{u"R", 0, kC1}, {u"C1", kC2, kR}, {u"C2"}}, std::nullopt},
        {"a key linked twice", ids, {{u"R", 0, kC1}, {u"C1", kC2, kC2}, {u"C2"}}, std::nullopt},
        {"a key id listed twice", {kR, kC1, kC1}, {{u"R", 0, kC1}, {u"C1"}, {u"C1"}}, std::nullopt},
        {"links in another order than the ids", {kR, kC2, kC1}, {{u"R", 0, kC1}, {u"C2"}, {u"C1", kC2}},
         std::nullopt},
        {"a key never reached", ids, {{u"R", 0, kC1}, {u"C1"}, {u"C2"}}, std::nullopt},
        {"a link to an id outside the record", ids, {{u"R", 0, kC1}, {u"C1", 999}, {u"C2"}}, std::nullopt},
    };
    const uint64_t before = a->GetKeyCount();
    const ZorTraceCapture traces;  // a node array that is none, or too short, is traced
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CZorPtr<IZorRc> rc = Read(Craft(foreign, row), a.Get());
        ASSERT_TRUE(rc);
        EXPECT_EQ(rc->GetErrorId(), ZorErrBadData) << ZorRcTextUtf8(rc);
        EXPECT_FALSE(root || collector);
        EXPECT_EQ(a->GetKeyCount(), before);
    }

    // Read into the project it names, a first child may not be a live key
    // outside the record: pasting would rewire that project's own tree.
    const CraftedRecord outside{"first child outside", {kR}, {{u"R", 0, q->GetId()}}, std::nullopt};
    CZorPtr<IZorRc> rc = Read(Craft(Identity(a.Get()), outside), a.Get());
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData) << ZorRcTextUtf8(rc);
    EXPECT_EQ(a->GetKeyCount(), before);
    EXPECT_EQ(Shape(t.Get(), nullptr, true), "T P(A(A1 A2) B(B1) C) Q");
}

TEST_F(NodeIoTest, EveryTruncationOfARecordFailsAndLeavesNoKeyBehind)
{
    BuildSample();
    const ByteVector bytes = Write(p.Get(), a.Get());
    const uint64_t before = a->GetKeyCount();
    const ZorTraceCapture traces;  // each read past the end is traced
    for (size_t size = 0; size < bytes.size(); ++size) {
        CZorPtr<IZorRc> rc = Read(ByteVector(bytes.begin(), bytes.begin() + size), a.Get());
        ASSERT_TRUE(rc) << size;
        ASSERT_EQ(rc->GetErrorId(), ZorErrBadData) << size << " " << ZorRcTextUtf8(rc);
        ASSERT_FALSE(root || collector) << size;
        ASSERT_EQ(a->GetKeyCount(), before) << size;
    }
}

} // namespace
