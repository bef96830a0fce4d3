/*
 * Tests the undoable node commands against a real storage and a CLinkingControl. Each command's Do
 * changes the tree and Undo takes the change back, and a repeated Do must bring back the same keys
 * and node objects. The fixture builds R with children A, B and C, where A holds D and B holds E.
 * Children() reads a parent's labels by walking the first-child and next links and checks every
 * parent and previous link on the way. Storage key counts, IsDetached and the control's removed
 * and refreshed counters show what a command touched.
 */
#include "explorer/Commands/CmdArray/CmdArray.h"
#include "explorer/Commands/CmdDeleteChildren/CmdDeleteChildren.h"
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"
#include "explorer/Commands/CmdInsertArray/CmdInsertArray.h"
#include "explorer/Commands/CmdInsertNode/CmdInsertNode.h"
#include "explorer/Commands/CmdModifyLabel/CmdModifyLabel.h"
#include "explorer/Commands/CmdModifyNode/CmdModifyNode.h"
#include "explorer/Commands/CmdMoveNode/CmdMoveNode.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "testing/explorer/LinkingControl.h"
#include "explorer/tests/TestTreeNode.h"

#include "core/common/Object/Comparable.h"
#include "ui/Frame/Window/Window.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Answers Do and Undo as told and logs "d<n>" / "u<n>".
class CAnsweringCommand final : public CZorBaseImpl<CZorObject, IZorUiExpCommand> {
public:
    // log is held by reference, so the vector must outlive the command.
    CAnsweringCommand(int id, bool works, std::vector<std::string>& log) : id_(id), works_(works), log_(log) {}
    bool Do() override
    {
        log_.push_back("d" + std::to_string(id_));
        // Do and Undo give the same answer, so one element of a compound can fail both ways.
        return works_;
    }
    bool Undo() override
    {
        log_.push_back("u" + std::to_string(id_));
        return works_;
    }
    bool CanUndo() override { return true; }

private:
    ~CAnsweringCommand() override = default;
    int id_;
    bool works_;
    std::vector<std::string>& log_;
};

// The tree R: [A: [D], B: [E], C] stored in a fresh storage, R under the root key.
class NodeCommandsTest : public ZorLeakCheckTest {
protected:
    NodeCommandsTest()
    {
        // The storage calls return a zero code on success, hence EXPECT_FALSE, while InsertNode
        // returns true on success.
        ZorStnCreateStorage(storage);
        EXPECT_FALSE(storage->GetRootKey(key[u"R"]));
        EXPECT_FALSE(key[u"R"]->SetObject(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestTreeNode>(u"R", 0).Get())));
        // Each pair is a label and its parent. Each node is linked after its parent's current last
        // child, so siblings keep the list's order, and A and B are linked before D and E.
        for (const auto& [label, parent] : std::vector<std::pair<const char16_t*, const char16_t*>>{
                 {u"A", u"R"}, {u"B", u"R"}, {u"C", u"R"}, {u"D", u"A"}, {u"E", u"B"}})
            EXPECT_TRUE(control->InsertNode(NewNode(label), key[parent].Get(),
                                            XZorUiExpTreeControl::GetLastChild(key[parent].Get()).Get(), nullptr));
    }
    // Empties the storage before ZorLeakCheckTest's destructor runs.
    ~NodeCommandsTest() override { storage->Clear(); }

    // A stored, unlinked node under a new key.
    IZorStnKey* NewNode(const char16_t* label)
    {
        // The map entry for the label is created or reused, so a repeated label replaces the
        // earlier key.
        CZorPtr<IZorStnKey>& k = key[label];
        EXPECT_FALSE(storage->NewKey(k));
        EXPECT_FALSE(k->SetObject(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestTreeNode>(label, 0).Get())));
        return k.Get();
    }
    static CZorPtr<IZorUiExpTreeNode> Node(IZorStnKey* k) { return ZorUiExpNodeOf(k); }
    static std::u16string Label(IZorStnKey* k)
    {
        const auto node = Node(k);
        CZorPtr<IZorString> text;
        if (node)
            node->GetText(text);
        // A key without a node object reads as "?".
        return node ? ZorTestText(text) : u"?";
    }
    // The children's labels through the first-child and next links, checking
    // the parent and previous links on the way.
    static std::u16string Children(IZorStnKey* parent)
    {
        // The labels are concatenated, so single letters read as "ABC"; a parent without children
        // gives an empty string.
        std::u16string labels;
        CZorPtr<IZorStnKey> child, previous, back;
        Node(parent)->GetFirstChildKey(child);
        while (child) {
            const auto node = Node(child.Get());
            node->GetParentKey(back);
            EXPECT_TRUE(ZorComparable::IsSame(back.Get(), parent)) << "parent link of " << child->GetId();
            node->GetPreviousKey(back);
            // previous starts null, so the first child must have a null previous link.
            EXPECT_TRUE(ZorComparable::IsSame(back.Get(), previous.Get())) << "previous link of " << child->GetId();
            labels += Label(child.Get());
            previous = child;
            node->GetNextKey(child);
        }
        return labels;
    }
    static CZorPtr<IZorArray> ArrayOf(std::initializer_list<IZorBase*> elements)
    {
        XZorArray::Builder b;
        XZorArray::New(b);
        // Null elements are appended like any other element; the insert-array test uses one as an
        // empty slot.
        for (IZorBase* k : elements)
            XZorArray::Append(b, k);
        CZorPtr<IZorArray> array;
        XZorArray::Freeze(b, array);
        return array;
    }

    CZorPtr<IZorStnStorage> storage;
    CZorPtr<CLinkingControl> control = ZorNew<CLinkingControl>();
    std::map<std::u16string, CZorPtr<IZorStnKey>> key;
};

} // namespace

TEST_F(NodeCommandsTest, InsertUndoRedoBringBackTheSameKeysAndObjects)
{
    IZorStnKey* n = NewNode(u"N");
    IZorStnKey* m = NewNode(u"M");
    // M goes under N before N is in the tree, so inserting N carries the whole subtree.
    ASSERT_TRUE(control->InsertNode(m, n, nullptr, nullptr));
    const IZorUiExpTreeNode* nObject = Node(n).Get();
    const IZorUiExpTreeNode* mObject = Node(m).Get();

    auto insert = ZorNew<CZorUiExpCmdInsertNode>(control.Get(), storage.Get(), n, key[u"R"].Get(), key[u"A"].Get(),
                                                 nullptr);
    ASSERT_TRUE(insert->Do());
    EXPECT_EQ(Children(key[u"R"].Get()), u"ANBC");
    // The key count after Do is the baseline; Undo must drop exactly two keys, for N and M.
    const uint64_t keysAfterDo = storage->GetKeyCount();

    ASSERT_TRUE(insert->Undo());
    EXPECT_EQ(Children(key[u"R"].Get()), u"ABC");
    EXPECT_TRUE(n->IsDetached());
    EXPECT_TRUE(m->IsDetached());
    EXPECT_EQ(storage->GetKeyCount(), keysAfterDo - 2);

    ASSERT_TRUE(insert->Do());
    EXPECT_EQ(Children(key[u"R"].Get()), u"ANBC");
    EXPECT_EQ(Children(n), u"M");
    EXPECT_FALSE(n->IsDetached());
    EXPECT_EQ(storage->GetKeyCount(), keysAfterDo);
    // Redo reuses the same node objects, and FindKey by M's id returns the same key pointer.
    EXPECT_EQ(Node(n).Get(), nObject);
    EXPECT_EQ(Node(m).Get(), mObject);
    CZorPtr<IZorStnKey> found;
    storage->FindKey(found, m->GetId());
    EXPECT_EQ(found.Get(), m);

    // An undone insert that dies releases the subtree's objects.
    ASSERT_TRUE(insert->Undo());
    insert.Reset();
    EXPECT_TRUE(n->IsDetached());
    EXPECT_FALSE(Node(n));
    EXPECT_FALSE(Node(m));
}

TEST_F(NodeCommandsTest, DeleteAndUndoRestoreTheSubtreeInItsPlace)
{
    IZorStnKey* a = key[u"A"].Get();
    IZorStnKey* d = key[u"D"].Get();
    const uint64_t keysBefore = storage->GetKeyCount();
    auto del = ZorNew<CZorUiExpCmdDeleteNode>(control.Get(), storage.Get(), a);
    ASSERT_TRUE(del->Do());
    EXPECT_EQ(Children(key[u"R"].Get()), u"BC");
    EXPECT_TRUE(a->IsDetached());
    EXPECT_TRUE(d->IsDetached());
    // Deleting A takes D along, so two keys are dropped and both detach.
    EXPECT_EQ(storage->GetKeyCount(), keysBefore - 2);

    ASSERT_TRUE(del->Undo());
    EXPECT_EQ(Children(key[u"R"].Get()), u"ABC");
    EXPECT_EQ(Children(a), u"D");
    EXPECT_FALSE(d->IsDetached());
    EXPECT_EQ(storage->GetKeyCount(), keysBefore);

    // Redo reads the neighbours again; a done delete that dies empties its keys.
    ASSERT_TRUE(del->Do());
    del.Reset();
    EXPECT_TRUE(a->IsDetached());
    EXPECT_TRUE(d->IsDetached());
    EXPECT_FALSE(Node(a));
    EXPECT_FALSE(Node(d));
    EXPECT_EQ(Children(key[u"R"].Get()), u"BC");
}

TEST_F(NodeCommandsTest, AMoveOntoItselfDoesNothing)
{
    IZorStnKey* b = key[u"B"].Get();
    IZorStnKey* r = key[u"R"].Get();
    // Each place is a parent, a previous and a next: B into itself, after itself and before
    // itself.
    const std::vector<std::vector<IZorStnKey*>> places = {{b, nullptr, nullptr}, {r, b, nullptr}, {r, nullptr, b}};
    for (const auto& place : places) {
        const auto move = ZorNew<CZorUiExpCmdMoveNode>(control.Get(), storage.Get(), b, place[0], place[1], place[2]);
        EXPECT_TRUE(move->Do());
        EXPECT_TRUE(move->Undo());
    }
    // The control removed nothing and the order is unchanged.
    EXPECT_EQ(control->removed, 0);
    EXPECT_EQ(Children(r), u"ABC");
}

TEST_F(NodeCommandsTest, AMoveTakesTheChildrenAlongAndUndoRestoresThePlace)
{
    IZorStnKey* a = key[u"A"].Get();
    IZorStnKey* b = key[u"B"].Get();
    const auto move = ZorNew<CZorUiExpCmdMoveNode>(control.Get(), storage.Get(), a, b, key[u"E"].Get(), nullptr);
    ASSERT_TRUE(move->Do());
    EXPECT_EQ(Children(key[u"R"].Get()), u"BC");
    // A goes under B after E, and D moves along with it.
    EXPECT_EQ(Children(b), u"EA");
    EXPECT_EQ(Children(a), u"D");
    ASSERT_TRUE(move->Undo());
    EXPECT_EQ(Children(key[u"R"].Get()), u"ABC");
    EXPECT_EQ(Children(b), u"E");
    EXPECT_EQ(Children(a), u"D");
}

TEST_F(NodeCommandsTest, ReplaceHandsTheLinksOverAndUndoHandsThemBack)
{
    IZorStnKey* b = key[u"B"].Get();
    const auto oldNode = Node(b);
    const auto newNode = ZorNew<CTestTreeNode>(u"B2", 0);
    const auto replace = ZorNew<CZorUiExpCmdModifyNode>(control.Get(), storage.Get(), b,
                                                        static_cast<IZorUiExpTreeNode*>(newNode.Get()), false);
    const auto links = [](IZorUiExpTreeNode* node) {
        CZorPtr<IZorStnKey> first, parent, previous, next;
        node->GetFirstChildKey(first);
        node->GetParentKey(parent);
        node->GetPreviousKey(previous);
        node->GetNextKey(next);
        return std::vector<IZorStnKey*>{first.Get(), parent.Get(), previous.Get(), next.Get()};
    };
    const std::vector<IZorStnKey*> before = links(oldNode.Get());
    const std::vector<IZorStnKey*> none(4, nullptr);
    // Before the replace, B's links are first child E, parent R, previous A and next C.
    ASSERT_EQ(before, (std::vector<IZorStnKey*>{key[u"E"].Get(), key[u"R"].Get(), key[u"A"].Get(), key[u"C"].Get()}));

    ASSERT_TRUE(replace->Do());
    EXPECT_EQ(Node(b).Get(), static_cast<IZorUiExpTreeNode*>(newNode.Get()));
    EXPECT_EQ(links(newNode.Get()), before);
    EXPECT_EQ(links(oldNode.Get()), none);
    // The first Do refreshes nothing; Undo refreshes once, and each later Do refreshes once more,
    // so the count reads 1 and then 2.
    EXPECT_EQ(control->refreshed, 0);
    EXPECT_EQ(Children(key[u"R"].Get()), u"AB2C");

    ASSERT_TRUE(replace->Undo());
    EXPECT_EQ(Node(b).Get(), oldNode.Get());
    EXPECT_EQ(links(oldNode.Get()), before);
    EXPECT_EQ(links(newNode.Get()), none);
    EXPECT_EQ(control->refreshed, 1);
    // After an undo every redo refreshes.
    ASSERT_TRUE(replace->Do());
    EXPECT_EQ(control->refreshed, 2);
}

TEST_F(NodeCommandsTest, RenameAndUndo)
{
    IZorStnKey* c = key[u"C"].Get();
    const auto rename = ZorNew<CZorUiExpCmdModifyLabel>(control.Get(), storage.Get(), c, XZorString::Of(u"Z").Get());
    ASSERT_TRUE(rename->Do());
    EXPECT_EQ(Label(c), u"Z");
    ASSERT_TRUE(rename->Undo());
    EXPECT_EQ(Label(c), u"C");
    // Do and Undo each refresh once, two in all.
    EXPECT_EQ(control->refreshed, 2);
}

TEST_F(NodeCommandsTest, DeleteChildrenAndUndoKeepTheOrder)
{
    IZorStnKey* r = key[u"R"].Get();
    const auto del = ZorNew<CZorUiExpCmdDeleteChildren>(control.Get(), storage.Get(), r, 0);
    ASSERT_TRUE(del->Do());
    EXPECT_EQ(Children(r), u"");
    // Deleting R's children also detaches the grandchildren such as E; Undo restores the order and
    // puts E back under B.
    EXPECT_TRUE(key[u"E"]->IsDetached());
    ASSERT_TRUE(del->Undo());
    EXPECT_EQ(Children(r), u"ABC");
    EXPECT_EQ(Children(key[u"B"].Get()), u"E");
}

TEST_F(NodeCommandsTest, InsertArrayGoesInFrontOfTheExistingChildren)
{
    IZorStnKey* b = key[u"B"].Get();
    const auto keys = ArrayOf({NewNode(u"X"), nullptr, NewNode(u"Y")});
    // The capture is held while the command meets the null element.
    ZorTraceCapture traces; // the empty element
    const auto insert = ZorNew<CZorUiExpCmdInsertArray>(control.Get(), storage.Get(), keys.Get(), b);
    ASSERT_TRUE(insert->Do());
    // X and Y go in front of B's existing child E; the null slot adds no node.
    EXPECT_EQ(Children(b), u"XYE");
    ASSERT_TRUE(insert->Undo());
    EXPECT_EQ(Children(b), u"E");
    EXPECT_TRUE(key[u"X"]->IsDetached());
}

TEST_F(NodeCommandsTest, ReplacingAllChildrenIsOneStep)
{
    IZorStnKey* r = key[u"R"].Get();
    const auto keys = ArrayOf({NewNode(u"X"), NewNode(u"Y")});
    const auto del = ZorNew<CZorUiExpCmdDeleteChildren>(control.Get(), storage.Get(), r, 0);
    const auto insert = ZorNew<CZorUiExpCmdInsertArray>(control.Get(), storage.Get(), keys.Get(), r);
    CZorPtr<IZorUiExpCommand> pair;
    // CreatePair joins the delete and the insert into one command, so one Do replaces ABC with XY
    // and one Undo restores ABC.
    CZorUiExpCmdArray::CreatePair(control.Get(), storage.Get(), del.Get(), insert.Get(), pair);
    ASSERT_TRUE(pair->Do());
    EXPECT_EQ(Children(r), u"XY");
    ASSERT_TRUE(pair->Undo());
    EXPECT_EQ(Children(r), u"ABC");
}

TEST_F(NodeCommandsTest, CompoundsRunEveryElementInTheirOrder)
{
    std::vector<std::string> log;
    const auto one = ZorNew<CAnsweringCommand>(1, true, log);
    const auto two = ZorNew<CAnsweringCommand>(2, false, log);
    const auto three = ZorNew<CAnsweringCommand>(3, true, log);
    const auto list = ArrayOf({static_cast<IZorUiExpCommand*>(one.Get()), static_cast<IZorUiExpCommand*>(two.Get()),
                            static_cast<IZorUiExpCommand*>(three.Get())});
    const auto compound = ZorNew<CZorUiExpCmdArray>(control.Get(), storage.Get(), list.Get());
    // The compound runs every element even after the second one fails and then reports false; Undo
    // runs all of them in reverse order.
    EXPECT_FALSE(compound->Do());
    EXPECT_FALSE(compound->Undo());
    EXPECT_EQ(log, (std::vector<std::string>{"d1", "d2", "d3", "u3", "u2", "u1"}));

    const auto empty = ZorNew<CZorUiExpCmdArray>(control.Get(), storage.Get(), ArrayOf({}).Get());
    // An empty compound succeeds both ways.
    EXPECT_TRUE(empty->Do());
    EXPECT_TRUE(empty->Undo());
}
