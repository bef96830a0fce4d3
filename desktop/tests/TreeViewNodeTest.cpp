/*
 * Tests tree view nodes: their eight-word ids, how an id is built from a label and a random
 * generator, what survives a storage write and read, how a link record starts, which stored
 * element kinds are accepted or refused, and that a leaf drops a first child. CCountingGenerator
 * makes the random part of an id predictable, so ExpectedId can recompute the same checksum
 * outside the node code. BaseRegistry supplies the loaders for the three test node classes, plus
 * any storage keys a record may name. Every test runs under the ZorLeakCheckTest fixture.
 */
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "desktop/Nodes/TreeViewNode/TreeViewNode.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/TestNodes.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Serialization/ClassLoader.h"
#include "core/common/Serialization/CoreClasses.h"
#include "core/common/Values/Blocks/BlockInteger.h"
#include "core/common/Values/CRC/Crc.h"
#include "project/storage/Key/Key.h"
#include "project/storage/Key/KeyLoaders.h"
#include "project/storage/Storage/Storage.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qmde_test;
using zor_binstd_test::ByteVector;
using zor_binstd_test::Bytes;
using zor_binstd_test::ReaderOver;
using zor_binstd_test::Writer;

namespace {

// Draws 1, 2, 3, ... so that an id can be recomputed from its inputs.
class CCountingGenerator final : public CZorBaseImpl<CZorObject, IZorRandomGenerator> {
public:
    // The first call returns 1, the next 2, and so on; ExpectedId feeds the values 1 to 8, so the
    // label test only matches when the id takes eight draws in that order.
    uint64_t Next64() override { return ++drawn_; }
    double NextUniform() override { return 0.5; }

private:
    // Starts at zero so that the first draw is 1.
    uint64_t drawn_ = 0;
};

// The checksum of the given bytes followed by the draws 1 to 8.
std::vector<uint64_t> ExpectedId(const void* bytes, uint64_t n)
{
    // The label bytes go into the checksum first, then each draw as the eight bytes of a uint64_t,
    // in the order the generator produced them.
    XZorCrc::State state = XZorCrc::NewState();
    XZorCrc::Add(state, bytes, n);
    for (uint64_t draw = 1; draw <= 8; ++draw)
        XZorCrc::Add(state, &draw, sizeof draw);
    CZorPtr<IZorBlockInteger> result;
    XZorCrc::Result(state, result);
    // Words turns the checksum block into a word vector, the same form IdOf gives, so the two can
    // be compared directly.
    return Words(result.Get());
}

// Any keys given are added to the registry, so a record that names one of them by class id and key
// id can be read back.
CZorPtr<IZorIntegerMap> BaseRegistry(const std::vector<IZorStnKey*>& keys = {})
{
    return NodeRegistry<CTestSource, CTestLink, CTestFolder>(keys);
}

class NodeBaseTest : public ZorLeakCheckTest {};

} // namespace

// Two sources with the same label get different ids, so the label alone does not fix an id, and a
// folder with no label still gets eight words.
TEST_F(NodeBaseTest, NodesMadeWithoutAnIdGetFreshEightWordIds)
{
    const auto label = XZorString::Of(u"Prices");
    const auto a = ZorNew<CTestSource>(nullptr, label.Get());
    const auto b = ZorNew<CTestSource>(nullptr, label.Get());
    const auto unlabelled = ZorNew<CTestFolder>();
    EXPECT_EQ(IdOf(a.Get()).size(), 8u);
    EXPECT_EQ(IdOf(unlabelled.Get()).size(), 8u);
    EXPECT_NE(IdOf(a.Get()), IdOf(b.Get()));

    // A given id is kept, and NewNodeId replaces it.
    const auto given = IdBlock({1, 2, 3, 4, 5, 6, 7, 8});
    // A given id block is used as it is rather than replaced.
    const auto kept = ZorNew<CTestFolder>(given.Get(), label.Get());
    EXPECT_EQ(IdOf(kept.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // NewNodeId swaps in a fresh id; the result still has eight words and differs from the given
    // one.
    kept->NewNodeId();
    EXPECT_NE(IdOf(kept.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(IdOf(kept.Get()).size(), 8u);
}

TEST_F(NodeBaseTest, IdCoversTheLabelUnitsWithTheirZeroOrTheFixedWord)
{
    struct Row {
        const char16_t* label; // null: no label
        ByteVector bytes;
    };
    // With no label, the checksum covers this one fixed word in place of label bytes.
    const uint64_t word = kQmdeNodeIdNoLabelWord;
    // For the label "ab" the checksum covers 'a',0,'b',0 and then 0,0, the two UTF-16 units low
    // byte first and then a zero unit; an empty label covers only the zero unit.
    const Row rows[] = {
        {nullptr, Bytes().U64(word).bytes},
        {u"", {0, 0}},
        {u"ab", {'a', 0, 'b', 0, 0, 0}},
    };
    for (const Row& row : rows) {
        const auto label = XZorString::OfOrNull(row.label);
        // A fresh generator per row, so each row's id again draws 1 to 8.
        const auto generator = ZorNew<CCountingGenerator>();
        CZorPtr<IZorBlockInteger> id;
        QmdeMakeNodeId(label.Get(), *generator, id);
        EXPECT_EQ(Words(id.Get()), ExpectedId(row.bytes.data(), row.bytes.size()))
            << (row.label ? "label" : "no label");
    }
}

TEST_F(NodeBaseTest, LinksLabelAndIdRoundTripWithTheStorage)
{
    // Storage calls return false on success, so every ASSERT_FALSE checks that the step worked.
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> root, child, sibling;
    ASSERT_FALSE(storage->GetRootKey(root));
    ASSERT_FALSE(storage->NewKey(child));
    ASSERT_FALSE(storage->NewKey(sibling));
    // The -42 is the folder's own value; the read-back copy must carry it too.
    const auto folder = ZorNew<CTestFolder>(nullptr, XZorString::Of(u"Folder").Get(), -42);
    const auto source = ZorNew<CTestSource>(nullptr, XZorString::Of(u"Source").Get());
    // The link's label is given but is not written, so the copy's link has no text.
    const auto link = ZorNew<CTestLink>(nullptr, XZorString::Of(u"not stored").Get());
    // The folder points to the child key as its first child, and the source points to the sibling
    // key as its next node.
    folder->SetFirstChildKey(child.Get());
    source->SetNextKey(sibling.Get());
    // Parent and previous keys are never stored.
    source->SetParentKey(root.Get());
    // Each key holds its node through the tree node interface; the cast picks which interface of
    // the node the key keeps.
    ASSERT_FALSE(root->SetObject(static_cast<IZorUiExpTreeNode*>(folder.Get())));
    ASSERT_FALSE(child->SetObject(static_cast<IZorUiExpTreeNode*>(source.Get())));
    ASSERT_FALSE(sibling->SetObject(static_cast<IZorUiExpTreeNode*>(link.Get())));

    // The whole storage is written through its streamable interface, and then read back as a new
    // object.
    const ByteVector bytes = RecordOf(static_cast<IZorDataStreamable*>(static_cast<CZorStnStorage*>(storage.Get())));
    CZorPtr<IZorBase> object;
    const auto reader = ReaderOver(bytes);
    // BaseRegistry supplies the loaders for the test node classes that appear in the record.
    ASSERT_FALSE(reader->ReadObject(BaseRegistry().Get(), object));
    // Query gives null when the read object is not a storage, which the next assertion catches.
    const auto copy = CZorPtr<IZorStnStorage>::Query(object);
    ASSERT_TRUE(copy);

    // Finds the key in the copy by the id of the original key, checks that its object loads
    // without error, and returns it as a tree node.
    const auto nodeAt = [&](uint64_t id) {
        CZorPtr<IZorStnKey> key;
        copy->FindKey(key, id);
        CZorPtr<IZorBase> node;
        EXPECT_TRUE(key && !key->GetObject(node));
        return CZorPtr<IZorUiExpTreeNode>::Query(node);
    };
    const auto readFolder = nodeAt(root->GetId());
    const auto readSource = nodeAt(child->GetId());
    const auto readLink = nodeAt(sibling->GetId());
    ASSERT_TRUE(readFolder && readSource && readLink);

    CZorPtr<IZorString> text;
    readFolder->GetText(text);
    EXPECT_EQ(ZorTestText(text), u"Folder");
    readLink->GetText(text);
    EXPECT_FALSE(text);
    EXPECT_EQ(IdOf(readFolder.Get()), IdOf(folder.Get()));
    EXPECT_EQ(IdOf(readLink.Get()), IdOf(link.Get()));
    EXPECT_EQ(static_cast<CTestFolder*>(readFolder.Get())->Value(), -42);
    // The first-child key alone is enough for HasChildren to report true; no pass over the links
    // has run yet.
    EXPECT_TRUE(readFolder->HasChildren()); // before any link pass
    EXPECT_EQ(readFolder->GetImage(3), kExImage);

    CZorPtr<IZorStnKey> key;
    readFolder->GetFirstChildKey(key);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetId(), child->GetId());
    readSource->GetNextKey(key);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetId(), sibling->GetId());
    // The parent key was set before writing, but parent keys are not stored, so the copy has none.
    readSource->GetParentKey(key);
    EXPECT_FALSE(key);
    readSource->GetFirstChildKey(key);
    EXPECT_FALSE(key);
    EXPECT_FALSE(readSource->HasChildren());

    // Both the copy and the original are cleared before the fixture's leak check runs.
    copy->Clear();
    storage->Clear();
}

// With the id 1 to 8, the record starts with the link class id, then the id block's class id, its
// word count 8, and its first word 1.
TEST_F(NodeBaseTest, ALinkRecordStartsWithTheNodeId)
{
    const auto link = ZorNew<CTestLink>(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get(), XZorString::Of(u"x").Get());
    const ByteVector record = RecordOf(static_cast<IZorUiExpTreeNode*>(link.Get()));
    const ByteVector expectedStart =
        Bytes().U64(kQmdeLinkNodeClassId).U64(CZorBlockInteger::kClassId).U64(8).U64(1).bytes;
    ASSERT_GE(record.size(), expectedStart.size());
    EXPECT_EQ(ByteVector(record.begin(), record.begin() + expectedStart.size()), expectedStart);
}

TEST_F(NodeBaseTest, StoredElementsAreChecked)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> key;
    ASSERT_FALSE(storage->NewKey(key));
    // The key is in the registry, so keyRef in the rows below can be read back as a key.
    const auto registry = BaseRegistry({key.Get()});
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector label = RecordOf(XZorString::Of(u"L").Get());
    // A key reference is the key class id followed by the key's id.
    const ByteVector keyRef = Bytes().U64(CZorStnKey::kClassId).U64(key->GetId()).bytes;
    const ByteVector integer = Bytes().Integer(5).bytes;
    const ByteVector null = Bytes().Null().bytes;
    const ByteVector bag = RecordOf(nullptr); // an absent bag is skipped as well

    // elements are the stored items in record order; loads says whether the read must succeed, and
    // the three flags give what a loaded node must report.
    struct Row {
        const char* what;
        uint64_t classId;
        std::vector<ByteVector> elements;
        bool loads;
        bool hasLabel = false;
        bool hasNext = false;
        bool hasFirstChild = false;
    };
    const ByteVector value = Bytes().U64(7).bytes;
    // A leaf holds label, id, next key and bag; a link holds no label; an ex node adds a
    // first-child key and a value. Null is accepted for the label and the keys but never for the
    // id, and an element of the wrong kind refuses the record.
    const Row rows[] = {
        {"leaf", kLeafClassId, {label, id, keyRef, bag}, true, true, true, false},
        {"null label", kLeafClassId, {null, id, null, bag}, true, false, false, false},
        {"null node id", kLeafClassId, {label, null, null, bag}, false},
        {"string as node id", kLeafClassId, {label, label, null, bag}, false},
        {"integer as label", kLeafClassId, {integer, id, null, bag}, false},
        {"integer as next key", kLeafClassId, {label, id, integer, bag}, false},
        {"link without label", kQmdeLinkNodeClassId, {id, keyRef, bag}, true, false, true, false},
        {"ex", kExClassId, {label, id, null, keyRef, value, bag}, true, true, false, true},
        {"integer as first child", kExClassId, {label, id, null, integer, value, bag}, false},
        {"null node id in ex", kExClassId, {label, null, null, null, value, bag}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Catches the traces that the read writes for each row.
        ZorTraceCapture traces;
        // Gives no node for rows that must not load, and those rows have nothing more to check.
        const auto node = ReadElementsExpecting(row.loads, row.classId, row.elements, registry.Get());
        if (!node)
            continue;
        CZorPtr<IZorString> text;
        node->GetText(text);
        EXPECT_EQ(bool(text), row.hasLabel);
        CZorPtr<IZorStnKey> link;
        node->GetNextKey(link);
        EXPECT_EQ(bool(link), row.hasNext);
        node->GetFirstChildKey(link);
        EXPECT_EQ(bool(link), row.hasFirstChild);
        // Every row that loads carries the id 1 to 8 from its id element.
        EXPECT_EQ(IdOf(node.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// A leaf ignores a first-child key: it keeps no child, still reports no children, and writes a
// trace line.
TEST_F(NodeBaseTest, ALeafRefusesAFirstChild)
{
    CZorPtr<IZorStnStorage> storage;
    ZorStnCreateStorage(storage);
    CZorPtr<IZorStnKey> key;
    ASSERT_FALSE(storage->NewKey(key));
    const auto leaf = ZorNew<CTestSource>();
    ZorTraceCapture traces;
    leaf->SetFirstChildKey(key.Get());
    CZorPtr<IZorStnKey> child;
    leaf->GetFirstChildKey(child);
    EXPECT_FALSE(child);
    EXPECT_FALSE(leaf->HasChildren());
    EXPECT_FALSE(traces.Lines().empty());
}

TEST_F(NodeBaseTest, LoaderIdsCarryIntoTheHighHalf)
{
    // Each loader's class id is a fixed constant, and an instance of the loader reports the same
    // value as the static one.
    EXPECT_EQ(CZorClassLoader<CTestFolder>::kClassId, 0xf31469c8d6392f1aull);
    EXPECT_EQ(CZorClassLoader<CTestSource>::kClassId, 0x1ed01a5b416c3251ull);
    EXPECT_EQ(CZorClassLoader<CTestLink>::kClassId, 0xcdaace5beaec2d80ull);
    EXPECT_EQ(ZorNew<CZorClassLoader<CTestLink>>()->GetClassId(), 0xcdaace5beaec2d80ull);
}
