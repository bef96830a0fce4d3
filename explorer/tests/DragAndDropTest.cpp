/*
 * Tests the tree drag-and-drop object against a real storage, a real command stack and scripted
 * rules. The fixture builds R(A(D) B(E) C) from stored test nodes, and Shape prints the tree back
 * with '!' wherever a node's parent or previous link disagrees with the walk, so one string checks
 * both order and link consistency. Evaluate is checked for which rules it asks, in what order, and
 * which mode, target and flags it reports. Drop is checked for move, copy and link, for undo of
 * each, and for refusals that must leave the tree and the key count unchanged.
 */
#include "core/common/Object/Comparable.h"
#include "explorer/Commands/Commands.h"
#include "explorer/TreeView/DragAndDrop/DragAndDrop.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeViewControl/KeyRow.h"
#include "testing/explorer/LinkingControl.h"
#include "explorer/tests/RecordingProjectCallback.h"
#include "explorer/tests/TestTreeNode.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "ui/Frame/Window/TrackPopupMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Rules that allow each of move, place and link for the placement modes of a
// mask (mode values are bits) and log every question as "M2:B" (rule, mode,
// target's label).
class CScriptedRules final : public CZorBaseImpl<CZorObject, CZorUiExpTreeViewCallbackDefaults> {
public:
    // Masks of allowed modes with the mode values as bits, so 6 allows modes 2 and 4 but not 1.
    uint64_t move = 0, place = 0, link = 0;
    // False makes CreateLink answer null, so no link node is made.
    bool makesLinks = true;
    std::string asked;

    bool CanMove(IZorStnKey*, uint64_t mode, IZorStnKey* target) override { return Ask('M', move, mode, target); }
    bool CanPlace(IZorStnKey*, uint64_t mode, IZorStnKey* target) override { return Ask('P', place, mode, target); }
    bool CanLink(IZorStnKey*, uint64_t mode, IZorStnKey* target) override { return Ask('L', link, mode, target); }
    void CreateLink(CZorPtr<IZorUiExpTreeNode>& out, IZorStnKey* target) override
    {
        // Cleared first, so a refusal never leaves the caller's earlier node in out.
        out = nullptr;
        if (!makesLinks)
            return;
        auto node = ZorNew<CTestStoredNode>(u"L");
        node->SetReference(target);
        out = node;
    }

private:
    ~CScriptedRules() override = default;

    bool Ask(char rule, uint64_t mask, uint64_t mode, IZorStnKey* target)
    {
        const auto node = dynamic_cast<CTestStoredNode*>(ZorUiExpNodeOf(target).Get());
        // A target without a test node is logged as '-'; each char16_t of the label is narrowed to
        // one char, which keeps the one-letter labels readable.
        asked += (asked.empty() ? "" : " ") + std::string(1, rule) + std::to_string(mode) + ":" +
                 (node ? std::string(node->Label().begin(), node->Label().end()) : "-");
        // Allowed when the mode's bit is in the mask: mask 6 with mode 2 gives 2, so true.
        return (mask & mode) != 0;
    }
};

// The project R(A(D) B(E) C) of storable nodes, with a real undo/redo stack.
class DragAndDropTest : public ZorLeakCheckTest {
protected:
    DragAndDropTest()
    {
        ZorStnCreateStorage(storage);
        EXPECT_FALSE(storage->GetRootKey(key[u"R"]));
        EXPECT_FALSE(key[u"R"]->SetObject(ZorNew<CTestStoredNode>(u"R")->AsBase()));
        // Parents come before their children in the list, so each parent key exists before a child
        // is linked under it.
        for (const auto& [label, parent] : std::vector<std::pair<const char16_t*, const char16_t*>>{
                 {u"A", u"R"}, {u"B", u"R"}, {u"C", u"R"}, {u"D", u"A"}, {u"E", u"B"}}) {
            CZorPtr<IZorStnKey>& k = key[label];
            EXPECT_FALSE(storage->NewKey(k));
            EXPECT_FALSE(k->SetObject(ZorNew<CTestStoredNode>(label)->AsBase()));
            // Each node goes after its parent's current last child, so children keep list order;
            // for a childless parent GetLastChild is null and the node goes first.
            EXPECT_TRUE(control->InsertNode(k.Get(), key[parent].Get(),
                                            XZorUiExpTreeControl::GetLastChild(key[parent].Get()).Get(), nullptr));
        }
        EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
    }
    // Nodes hold keys and keys hold nodes: only Clear breaks those cycles.
    ~DragAndDropTest() override
    {
        // Both clears are needed before the leak check runs, since the cycles between nodes and
        // keys would otherwise keep both alive.
        commands->Clear();
        storage->Clear();
    }

    CZorPtr<IZorUiTreeViewDragAndDrop> Drag(bool rightButton)
    {
        // A new drag object on every call, so nothing one Evaluate or Drop leaves behind carries
        // into the next; with rightButton the place and link rules are asked as well, as the
        // Evaluate cases show.
        return CZorUiExpTreeViewDragAndDrop::Create(control.Get(), projectCallback.Get(), storage.Get(),
                                                    commands.Get(), rules.Get(), rightButton, registry.Get());
    }
    // The row item the tree would hand out for the node.
    CZorPtr<IZorBase> Row(const char16_t* label)
    {
        // Each call makes a new row item, so only the key it carries ties it to the node.
        return CZorPtr<IZorBase>(static_cast<IZorUiTreeViewItem*>(ZorNew<CZorUiExpKeyRow>(key[label].Get()).Get()));
    }
    static CTestStoredNode* Stored(IZorStnKey* k)
    {
        return dynamic_cast<CTestStoredNode*>(ZorUiExpNodeOf(k).Get());
    }
    // The tree below k as "R(A(D) B(E) C)"; a node whose parent or previous
    // link disagrees with where it was reached is marked with '!'.
    static std::string Shape(IZorStnKey* k, IZorStnKey* parent, IZorStnKey* previous)
    {
        const auto node = ZorUiExpNodeOf(k);
        CTestStoredNode* stored = Stored(k);
        if (!stored)
            return "?";
        std::string text(stored->Label().begin(), stored->Label().end());
        // IsSame compares each stored link with the key the walk actually came from, so a stale
        // parent or previous key shows up as '!'.
        if (!ZorComparable::IsSame(ZorUiExpParentKey(node.Get()).Get(), parent) ||
            !ZorComparable::IsSame(ZorUiExpPreviousKey(node.Get()).Get(), previous))
            text += "!";
        CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(node.Get());
        if (!child)
            return text;
        text += "(";
        // before is the last sibling printed, which is the previous key the next sibling must
        // name.
        for (CZorPtr<IZorStnKey> before; child;) {
            text += (before ? " " : "") + Shape(child.Get(), k, before.Get());
            before = child;
            child = ZorUiExpNextKey(ZorUiExpNodeOf(child.Get()).Get());
        }
        return text + ")";
    }
    std::string Shape() { return Shape(key[u"R"].Get(), nullptr, nullptr); }

    CZorPtr<IZorIntegerMap> registry = ZorTestNodeRegistry();
    CZorPtr<IZorStnStorage> storage;
    CZorPtr<CLinkingControl> control = ZorNew<CLinkingControl>();
    CZorPtr<CRecordingProjectCallback> projectCallback = ZorNew<CRecordingProjectCallback>();
    CZorPtr<IZorUiExpCommands> commands = ZorNew<CZorUiExpCommands>();
    CZorPtr<CScriptedRules> rules = ZorNew<CScriptedRules>();
    // Filled by the constructor; operator[] on a label that is not there inserts a null key.
    std::map<std::u16string, CZorPtr<IZorStnKey>> key;
};

} // namespace

// C dragged over the gap between rows A (above) and B (below).
TEST_F(DragAndDropTest, EvaluatePicksTheRowByHalfAndTriesTheModesByNearnessToTheEdge)
{
    struct Case {
        const char* name;
        bool right, lowerHalf, nearEdge;
        uint64_t move, place, link; // allowed modes as bits
        const char* asked;
        uint64_t mode;
        const char16_t* target; // null: none
        uint64_t flags;
    };
    // The upper half aims at the row below (B) and the lower half at the row above (A). Near the
    // edge the edge mode (2 before, 1 after) is tried before 4 (into); away from it 4 comes first.
    // A left drag asks only CanMove, a right drag asks move, place and link for each mode, and the
    // first mode with any yes wins. Flags: 1 move, 2 copy, 4 link. For example, the first case
    // asks M2:B, is refused, then asks M4:B, giving mode 4, target B and flags 1.
    const Case cases[] = {
        {"left, upper quarter, before refused", false, false, true, 4, 0, 0, "M2:B M4:B", 4, u"B", 1},
        {"left, upper quarter, before allowed", false, false, true, 6, 0, 0, "M2:B", 2, u"B", 1},
        {"left, middle of the lower half", false, true, false, 1, 0, 0, "M4:A M1:A", 1, u"A", 1},
        {"left where only copy and link would do", false, false, false, 0, 7, 7, "M4:B M2:B", 0, nullptr, 0},
        {"right, copy into only", true, false, false, 0, 4, 0, "M4:B P4:B L4:B", 4, u"B", 2},
        {"right, lower quarter, all after", true, true, true, 1, 1, 1, "M1:A P1:A L1:A", 1, u"A", 7},
        {"right, copy and link before", true, false, true, 0, 2, 2, "M2:B P2:B L2:B", 2, u"B", 6},
        {"right, nothing allowed", true, true, false, 0, 0, 0, "M4:A P4:A L4:A M1:A P1:A L1:A", 0, nullptr, 0},
    };
    const CZorPtr<IZorBase> dragged = Row(u"C"), above = Row(u"A"), below = Row(u"B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules->move = c.move;
        rules->place = c.place;
        rules->link = c.link;
        rules->asked.clear();
        // What a previous step left must not survive.
        uint64_t mode = 99, flags = 99;
        CZorPtr<IZorBase> target = dragged;
        // mode, target and flags are outputs, seeded with 99 and the dragged row so that one left
        // unwritten fails the checks.
        Drag(c.right)->Evaluate(dragged.Get(), above.Get(), below.Get(), c.lowerHalf, c.nearEdge, 0, mode, target,
                                flags);
        EXPECT_EQ(rules->asked, c.asked);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(flags, c.flags);
        // The expected target is the above or below row item itself, compared by pointer.
        const IZorBase* expected = !c.target ? nullptr : c.lowerHalf ? above.Get() : below.Get();
        EXPECT_EQ(target.Get(), expected);
    }
    // Evaluating never changes the tree.
    EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
}

TEST_F(DragAndDropTest, MoveDropsPlaceTheSubtreeAndUndoPutsItBack)
{
    struct Case {
        const char16_t* dragged;
        uint64_t mode;
        const char16_t* target;
        const char* shape;
    };
    // Mode 4 makes the dragged node the target's last child, 1 puts it after the target and 2
    // before it; for example, A with mode 1 onto C gives R(B(E) C A(D)).
    const Case cases[] = {
        {u"A", 4, u"B", "R(B(E A(D)) C)"},
        {u"A", 4, u"C", "R(B(E) C(A(D)))"},
        {u"A", 1, u"C", "R(B(E) C A(D))"},
        {u"C", 2, u"A", "R(C A(D) B(E))"},
        {u"E", 1, u"D", "R(A(D E) B C)"},
    };
    const uint64_t keys = storage->GetKeyCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // Drop gets the mode and target directly, without an Evaluate; ZorUiDropMove chooses a
        // move.
        Drag(false)->Drop(Row(c.dragged).Get(), c.mode, Row(c.target).Get(), ZorUiDropMove);
        EXPECT_EQ(Shape(), c.shape);
        // A move relinks the existing keys, so the count stays.
        EXPECT_EQ(storage->GetKeyCount(), keys);
        // Each drop is one undoable command, and undoing it restores the tree before the next
        // case.
        commands->Undo();
        EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
    }
    // A move adds no node, so the add check is never asked.
    EXPECT_TRUE(projectCallback->added.empty());
}

// Rules that would allow it notwithstanding: the tree would lose the subtree.
TEST_F(DragAndDropTest, AMoveNextToOrIntoTheNodesOwnSubtreeIsNeitherOfferedNorDone)
{
    // Every move mode is allowed by the rules, so only the subtree check can refuse.
    rules->move = 7;
    const ZorTraceCapture traces;  // each refused move is traced
    for (const uint64_t mode : {1, 2, 4}) {
        SCOPED_TRACE(mode);
        uint64_t evaluated = 0, flags = 0;
        CZorPtr<IZorBase> target;
        // lowerHalf and nearEdge are chosen so the mode under test is tried first: 1 is lower and
        // near the edge, 2 upper and near it, 4 upper and away from it.
        const bool lowerHalf = mode == 1;
        Drag(false)->Evaluate(Row(u"A").Get(), Row(u"D").Get(), Row(u"D").Get(), lowerHalf, mode != 4, 0, evaluated,
                              target, flags);
        EXPECT_EQ(flags, 0u);
        EXPECT_FALSE(target);
        // Drop refuses too, even when it is given the mode directly.
        Drag(false)->Drop(Row(u"A").Get(), mode, Row(u"D").Get(), ZorUiDropMove);
        EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
    }
    // No refused move reached the stack.
    EXPECT_FALSE(commands->CanUndo());
    // Copy and link stay on offer there.
    uint64_t mode = 0, flags = 0;
    CZorPtr<IZorBase> target;
    rules->place = rules->link = 4;
    // A right drag into D offers copy and link (flags 2 + 4 = 6) while move stays excluded.
    Drag(true)->Evaluate(Row(u"A").Get(), Row(u"D").Get(), Row(u"D").Get(), false, false, 0, mode, target, flags);
    EXPECT_EQ(flags, 6u);
}

TEST_F(DragAndDropTest, CopyInsertsACloneWithNewKeysAtTheDropPlace)
{
    const uint64_t keys = storage->GetKeyCount();
    // Mode 1 after B: the clone of A goes between B and C.
    Drag(true)->Drop(Row(u"A").Get(), 1, Row(u"B").Get(), ZorUiDropCopy);
    EXPECT_EQ(Shape(), "R(A(D) B(E) A(D) C)");
    // Two new keys, one for the clone of A and one for the clone of D.
    EXPECT_EQ(storage->GetKeyCount(), keys + 2);
    // The clone is found by position: C is R's last child and the copy sits just before it.
    const auto clone = XZorUiExpTreeControl::GetLastChild(key[u"R"].Get());
    const auto copy = ZorUiExpPreviousKey(ZorUiExpNodeOf(clone.Get()).Get());
    const auto copyChild = ZorUiExpFirstChildKey(ZorUiExpNodeOf(copy.Get()).Get());
    EXPECT_NE(copy->GetId(), key[u"A"]->GetId());
    // Every node of the clone passed the add check, the root first.
    EXPECT_EQ(projectCallback->added, (std::vector<uint64_t>{copy->GetId(), copyChild->GetId()}));

    commands->Undo();
    EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
    EXPECT_EQ(storage->GetKeyCount(), keys);
    // Redo puts the clone back in the same place.
    commands->Redo();
    EXPECT_EQ(Shape(), "R(A(D) B(E) A(D) C)");
}

TEST_F(DragAndDropTest, LinkAddsALinkNodeToTheDraggedNodeAsTheFoldersLastChild)
{
    const uint64_t keys = storage->GetKeyCount();
    // Mode 4 into B: the link node L becomes B's last child, after E.
    Drag(true)->Drop(Row(u"C").Get(), 4, Row(u"B").Get(), ZorUiDropLink);
    EXPECT_EQ(Shape(), "R(A(D) B(E L) C)");
    EXPECT_EQ(storage->GetKeyCount(), keys + 1);
    const auto link = XZorUiExpTreeControl::GetLastChild(key[u"B"].Get());
    // The link node references C's own key, not a copy of it.
    EXPECT_TRUE(ZorComparable::IsSame(Stored(link.Get())->Reference().Get(), key[u"C"].Get()));
    // Only the link node goes through the add check.
    EXPECT_EQ(projectCallback->added, std::vector<uint64_t>{link->GetId()});
    commands->Undo();
    EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
    EXPECT_EQ(storage->GetKeyCount(), keys);
}

// Refusals leave the tree as it was and take every provisional key out again.
TEST_F(DragAndDropTest, RefusedDropsInsertNothingAndKeepTheKeyCount)
{
    const uint64_t keys = storage->GetKeyCount();
    struct Case {
        const char* name;
        const char16_t* dragged; // null: an object that carries no key
        uint64_t command;
        // Index of the add check the callback refuses, counted from 0 with the clone's root first;
        // -1 refuses none, as the case names show.
        int64_t refuseNth;
        bool makesLinks;
    };
    const Case cases[] = {
        {"copy whose child fails the add check", u"A", ZorUiDropCopy, 1, true},
        {"link that fails the add check", u"C", ZorUiDropLink, 0, true},
        {"link without link node", u"C", ZorUiDropLink, -1, false},
        {"unknown command", u"C", 7699, -1, true},
        {"no dragged key", nullptr, ZorUiDropMove, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZorTraceCapture traces;
        projectCallback->added.clear();
        projectCallback->refuseNth = c.refuseNth;
        rules->makesLinks = c.makesLinks;
        // The rules object is not a row item, so it carries no key.
        const CZorPtr<IZorBase> dragged = c.dragged ? Row(c.dragged) : CZorPtr<IZorBase>(rules->AsBase());
        // Mode 4 onto B in every case; only the command, the dragged object and the callback's
        // answers vary.
        Drag(true)->Drop(dragged.Get(), 4, Row(u"B").Get(), c.command);
        EXPECT_EQ(Shape(), "R(A(D) B(E) C)");
        EXPECT_EQ(storage->GetKeyCount(), keys);
        // No refused drop leaves a command on the stack.
        EXPECT_FALSE(commands->CanUndo());
    }
}
