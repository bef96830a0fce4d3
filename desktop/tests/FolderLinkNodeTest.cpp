/*
 * Tests the folder and link tree nodes. For a folder it checks how the image follows the kind and
 * state bits, how the child keys are listed, and which property tab it creates. For a link it
 * checks how the label and source text follow the target through renames, deletion and undo.
 * NodeTree builds the keyed trees. Registry lets ReadNode turn byte records made by RecordOf back
 * into nodes whose key references resolve to the same key objects. The last test assembles records
 * element by element to find which element shapes load and which fail.
 */
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Folder/FolderProperty.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Link/LinkProperty.h"
#include "desktop/tests/NodeRecords.h"
#include "desktop/tests/NodeTree.h"

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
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

namespace {

// A registry of the folder and link node classes plus the given keys; the record tests read key
// references back through it.
CZorPtr<IZorIntegerMap> Registry(const std::vector<IZorStnKey*>& keys)
{
    return NodeRegistry<CQmdeNodeFolder, CQmdeNodeLink>(keys);
}

// Lists the id of each array element, writing 0 for an element that is not a key. A null array
// gives an empty list.
std::vector<uint64_t> KeyIds(IZorArray* keys)
{
    std::vector<uint64_t> ids;
    for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const auto key = CZorPtr<IZorStnKey>::Query(element);
        ids.push_back(key ? key->GetId() : 0);
    }
    return ids;
}

// The key a link points at. The argument must be a link node, because the query result is used
// without a check.
CZorPtr<IZorStnKey> Target(IZorUiExpTreeNode* link)
{
    CZorPtr<IZorStnKey> target;
    CZorPtr<IQmdeNodeLink>::Query(link)->GetTarget(target);
    return target;
}

class FolderLinkNodeTest : public ZorLeakCheckTest {};

} // namespace

// Folders of the same kind can show different images depending on the low state bits, and two
// folders built from the same label and kind still get distinct ids.
TEST_F(FolderLinkNodeTest, FolderImagesFollowTheKindAndTheExpandedBit)
{
    constexpr uint64_t kAlways = 0x20000;
    struct Case {
        uint32_t kind;
        uint64_t state;
        uint64_t image;
    };
    // For source folders bit 1 leaves the image unchanged and bit 2 changes it. Models folders
    // differ between bits 1 and 3. Kind 0 gives the same images as a source folder.
    const Case cases[] = {
        {kQmdeFolderKindSource, kAlways, 0x4c684d37e9baeb62},
        {kQmdeFolderKindSource, kAlways | 1, 0x4c684d37e9baeb62},
        {kQmdeFolderKindSource, kAlways | 2, 0xc79f7173b7cc849c},
        {kQmdeFolderKindModels, kAlways | 1, 0x4c1603102e4266a6},
        {kQmdeFolderKindModels, kAlways | 3, 0x739b72f7949c8b00},
        {0, kAlways, 0x4c684d37e9baeb62},
        {0, kAlways | 2, 0xc79f7173b7cc849c},
    };
    for (const Case& c : cases) {
        const auto folder = ZorNew<CQmdeNodeFolder>(nullptr, c.kind);
        EXPECT_EQ(folder->GetImage(c.state), c.image) << std::hex << c.kind << " " << c.state;
    }
    const auto label = XZorString::Of(u"Sources");
    EXPECT_NE(IdOf(ZorNew<CQmdeNodeFolder>(label.Get(), kQmdeFolderKindSource).Get()),
              IdOf(ZorNew<CQmdeNodeFolder>(label.Get(), kQmdeFolderKindSource).Get()));
}

TEST_F(FolderLinkNodeTest, FolderChildrenAreItsKeysInTreeOrder)
{
    // Folder "Full" holds a, b and c, and b holds inner. Only direct children are listed, so inner
    // never appears.
    NodeTree tree;
    const auto empty = tree.Folder(u"Empty", kQmdeFolderKindSource);
    const auto folder = tree.Folder(u"Full", kQmdeFolderKindSource);
    const auto a = tree.Source(u"a", u"", folder.Get());
    const auto b = tree.Folder(u"b", kQmdeFolderKindSource, folder.Get());
    const auto c = tree.Source(u"c", u"", folder.Get());
    tree.Source(u"inner", u"", b.Get());

    CZorPtr<IZorArray> children;
    // An empty folder gives an empty array, not a null one.
    CZorPtr<IQmdeNodeFolder>::Query(ZorUiExpNodeOf(empty.Get()))->GetChildren(children);
    ASSERT_TRUE(children);
    EXPECT_EQ(children->GetCount(), 0u);
    const auto node = CZorPtr<IQmdeNodeFolder>::Query(ZorUiExpNodeOf(folder.Get()));
    node->GetChildren(children);
    EXPECT_EQ(KeyIds(children.Get()), (std::vector<uint64_t>{a->GetId(), b->GetId(), c->GetId()}));

    // A child key that holds no node ends the list, itself included.
    ASSERT_FALSE(b->SetObject(nullptr));
    // Once b is emptied, b is still listed but c, which follows it, is cut off, and the break is
    // traced exactly once.
    ZorTraceCapture traces;
    node->GetChildren(children);
    EXPECT_EQ(KeyIds(children.Get()), (std::vector<uint64_t>{a->GetId(), b->GetId()}));
    EXPECT_EQ(traces.Count(), 1u);
}

// Kind 0 has no template of its own and falls back to 114 with one trace. In every case the tab
// reports the node's kind, and Apply succeeds without a replacement.
TEST_F(FolderLinkNodeTest, TheFolderTabChoosesItsTemplateByKindAndCommitsNothing)
{
    NodeTree tree;
    const auto sources = tree.Folder(u"Sources", kQmdeFolderKindSource);
    const auto models = tree.Folder(u"Models", kQmdeFolderKindModels);
    const auto odd = tree.Folder(u"Odd", 0);
    struct Case {
        IZorStnKey* key;
        uint64_t templateId;
        size_t traces;
    };
    for (const Case& c : {Case{sources.Get(), 114, 0}, Case{models.Get(), 29028, 0}, Case{odd.Get(), 114, 1}}) {
        CZorPtr<IZorUiExpProperty> property;
        ZorUiExpNodeOf(c.key)->CreateProperty(property);
        ASSERT_TRUE(property);
        CZorPtr<IZorUiPanelCallback> tab;
        property->GetPanel(tab);
        ASSERT_TRUE(tab);
        ZorTraceCapture traces;
        // The capture spans only GetTemplateId, so the expected count covers only the template
        // choice.
        EXPECT_EQ(tab->GetTemplateId(), c.templateId);
        EXPECT_EQ(traces.Count(), c.traces);
        EXPECT_EQ(CZorPtr<IQmdeNodeFolder>::Query(tab)->GetKind(), CZorPtr<IQmdeNodeFolder>::Query(ZorUiExpNodeOf(c.key))->GetKind());

        CZorPtr<IZorBase> replacement;
        EXPECT_TRUE(property->Apply(replacement));
        EXPECT_FALSE(replacement);
        // A tab that let its key go still answers.
        tab->OnDetach();
        // After detaching, every tab reports the source kind, even the tab that belonged to the
        // models folder.
        EXPECT_EQ(CZorPtr<IQmdeNodeFolder>::Query(tab)->GetKind(), kQmdeFolderKindSource);
    }
}

TEST_F(FolderLinkNodeTest, ALinkShowsItsLiveTargetsLabelAndIgnoresRenames)
{
    NodeTree tree;
    const auto source = tree.Source(u"S", u"text");
    // A link built from a key follows that key. One built from a string has no target and does not
    // show that string as its label.
    const auto link = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, source.Get()));
    const auto empty = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, XZorString::Of(u"no key").Get()));
    const auto linkNode = ZorUiExpNodeOf(link.Get());

    EXPECT_EQ(TextOf(link.Get()), u"S");
    EXPECT_EQ(TextOf(empty.Get()), u"(Empty Link)");
    EXPECT_FALSE(Target(ZorUiExpNodeOf(empty.Get()).Get()));
    // Renaming the source renames the link as well, because the link reads its label from the
    // target each time.
    ZorUiExpNodeOf(source.Get())->SetText(u"Renamed");
    EXPECT_EQ(TextOf(link.Get()), u"Renamed");
    {
        ZorTraceCapture traces;
        // A link refuses its own rename and traces it once, so its text stays "Renamed".
        linkNode->SetText(u"Mine");
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_EQ(TextOf(link.Get()), u"Renamed");
    // The link shows the same image in all three states.
    for (uint64_t state : {0x20000u, 0x20001u, 0x20003u})
        EXPECT_EQ(linkNode->GetImage(state), kQmdeLinkImage);

    CZorPtr<IZorString> text;
    // A link also answers as a source node and hands out its target's text. An empty link gives a
    // null text.
    CZorPtr<IQmdeNodeSource>::Query(linkNode)->GetSourceText(text);
    EXPECT_EQ(ZorTestText(text), u"text");
    CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(empty.Get()))->GetSourceText(text);
    EXPECT_FALSE(text);

    // Deleting the target empties the link until the deletion is undone.
    tree.Detach(source.Get());
    EXPECT_EQ(TextOf(link.Get()), u"(Empty Link)");
    CZorPtr<IQmdeNodeSource>::Query(linkNode)->GetSourceText(text);
    EXPECT_FALSE(text);
    // Reattach returns a falsy return code on success, and the link then shows its target again.
    ASSERT_FALSE(source->Reattach());
    EXPECT_EQ(TextOf(link.Get()), u"Renamed");
}

TEST_F(FolderLinkNodeTest, CommittingALinkTabNeverReplacesTheLink)
{
    NodeTree tree;
    const auto source = tree.Source(u"S", u"text");
    const auto link = tree.Add(ZorNew<CQmdeNodeLink>(nullptr, source.Get()));
    CZorPtr<IZorUiExpProperty> property;
    ZorUiExpNodeOf(link.Get())->CreateProperty(property);
    ASSERT_TRUE(property);
    CZorPtr<IZorUiPanelCallback> tab;
    property->GetPanel(tab);
    ASSERT_TRUE(tab);
    // A link's tab uses template 115 and shows the same key object that the node targets.
    EXPECT_EQ(tab->GetTemplateId(), 115u);
    EXPECT_EQ(Target(ZorUiExpNodeOf(link.Get()).Get()).Get(), source.Get());
    CZorPtr<IZorStnKey> shown;
    CZorPtr<IQmdeNodeLink>::Query(tab)->GetTarget(shown);
    EXPECT_EQ(shown.Get(), source.Get());

    CZorPtr<IZorBase> replacement;
    EXPECT_TRUE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
    // Once the tab has let its node go it shows no target; that is no edit
    // that would cut the link from its target.
    tab->OnDetach();
    EXPECT_TRUE(property->Apply(replacement));
    EXPECT_FALSE(replacement);
}

TEST_F(FolderLinkNodeTest, RecordsRoundTripAndRejectWrongElements)
{
    NodeTree tree;
    const auto target = tree.Source(u"Target", u"t");
    const auto next = tree.Source(u"Next", u"n");
    const auto registry = Registry({target.Get(), next.Get()});

    // Written by the nodes themselves and read back.
    const auto folder = ZorNew<CQmdeNodeFolder>(XZorString::Of(u"Models").Get(), kQmdeFolderKindModels);
    folder->SetFirstChildKey(target.Get());
    folder->SetNextKey(next.Get());
    CZorPtr<IZorUiExpTreeNode> read;
    // ReadNode returns a falsy return code on success. The folder's id, label, kind and child and
    // next keys all come back equal.
    ASSERT_FALSE(ReadNode(RecordOf(static_cast<IZorUiExpTreeNode*>(folder.Get())), registry.Get(), read));
    ASSERT_TRUE(read);
    EXPECT_EQ(IdOf(read.Get()), IdOf(folder.Get()));
    EXPECT_EQ(TextOf(target.Get()), u"Target");
    CZorPtr<IZorString> label;
    read->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"Models");
    EXPECT_EQ(CZorPtr<IQmdeNodeFolder>::Query(read)->GetKind(), kQmdeFolderKindModels);
    EXPECT_EQ(ZorUiExpFirstChildKey(read.Get()).Get(), target.Get());
    EXPECT_EQ(ZorUiExpNextKey(read.Get()).Get(), next.Get());

    // A link with an explicit eight-block id. With no label of its own, its text after reading is
    // the target's label.
    const auto link = ZorNew<CQmdeNodeLink>(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get(), target.Get());
    link->SetNextKey(next.Get());
    const ByteVector linkRecord = RecordOf(static_cast<IZorUiExpTreeNode*>(link.Get()));
    // No label: the record starts with the node id.
    const ByteVector start = Bytes().U64(kQmdeNodeLinkClassId).U64(CZorBlockInteger::kClassId).bytes;
    EXPECT_EQ(ByteVector(linkRecord.begin(), linkRecord.begin() + start.size()), start);
    ASSERT_FALSE(ReadNode(linkRecord, registry.Get(), read));
    ASSERT_TRUE(read);
    EXPECT_EQ(IdOf(read.Get()), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Target(read.Get()).Get(), target.Get());
    EXPECT_EQ(ZorUiExpNextKey(read.Get()).Get(), next.Get());
    read->GetText(label);
    EXPECT_EQ(ZorTestText(label), u"Target");

    // Records put together element by element.
    const ByteVector id = RecordOf(IdBlock({1, 2, 3, 4, 5, 6, 7, 8}).Get());
    const ByteVector name = RecordOf(XZorString::Of(u"F").Get());
    // A key reference as written in a record: the key class id, then the key's id.
    const ByteVector keyRef = Bytes().U64(CZorStnKey::kClassId).U64(target->GetId()).bytes;
    const ByteVector null = Bytes().Null().bytes;
    const ByteVector bag = RecordOf(nullptr);
    struct Row {
        const char* what;
        uint64_t classId;
        std::vector<ByteVector> elements;
        bool loads;
        uint64_t kindOrTarget = 0;
    };
    // Link records are id, null, target, and a closing element; the target must be a key reference
    // or null. Folder records are label, id, two nulls, kind, and a closing element. Any kind
    // loads, 77 included, but a null id fails.
    const Row rows[] = {
        {"link to a key", kQmdeNodeLinkClassId, {id, null, keyRef, bag}, true, target->GetId()},
        {"link without target", kQmdeNodeLinkClassId, {id, null, null, bag}, true, 0},
        {"link whose target is a string", kQmdeNodeLinkClassId, {id, null, name, bag}, false},
        {"link whose target is a node id", kQmdeNodeLinkClassId, {id, null, id, bag}, false},
        {"folder of kind 0", kQmdeNodeFolderClassId, {name, id, null, null, Bytes().U64(0).bytes, bag}, true, 0},
        {"folder of an unknown kind", kQmdeNodeFolderClassId, {name, id, null, null, Bytes().U64(77).bytes, bag},
         true, 77},
        {"folder with a null node id", kQmdeNodeFolderClassId, {name, null, null, null, Bytes().U64(0).bytes, bag},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ZorTraceCapture traces;
        const auto node = ReadElementsExpecting(row.loads, row.classId, row.elements, registry.Get());
        // Rows that give no node stop here. The rest check what was loaded.
        if (!node)
            continue;
        if (row.classId == kQmdeNodeFolderClassId) {
            EXPECT_EQ(CZorPtr<IQmdeNodeFolder>::Query(node)->GetKind(), row.kindOrTarget);
            // Every loaded folder, whether of kind 0 or 77, shows the source folder image at state
            // 0x20000.
            EXPECT_EQ(node->GetImage(0x20000), kQmdeSourceFolderImage);
        } else {
            const auto shown = Target(node.Get());
            // A link with no target counts as id 0, which matches the row's default.
            EXPECT_EQ(shown ? shown->GetId() : 0, row.kindOrTarget);
        }
    }
}
