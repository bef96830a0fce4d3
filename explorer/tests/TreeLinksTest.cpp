/*
 * Tests the link operations on tree nodes stored in storage keys. LinkSubtree fills in parent and
 * previous links from the stored first-child and next links, Insert and Unlink splice nodes in and
 * out, the enumerators walk in pre-order or post-order, and the lookups answer ancestry, label,
 * child and class queries. The fixture makes one key per node and records its label by key id,
 * wires the stored links with Chain, and prints a tree with Shape as strings like "N(C1(D) C2) M",
 * flagging any node whose back links disagree. Most tests start from BuildSample.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Random/RandomSource.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlEnum.h"
#include "explorer/TreeView/TreeControl/TreeControlInit.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "explorer/tests/RecordingProjectCallback.h"
#include "explorer/tests/TestTreeNode.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Two class ids that the class filters can tell apart; in the sample, D and C2 get kClassB and the
// rest get kClassA.
constexpr uint64_t kClassA = 0x1111111111111111;
constexpr uint64_t kClassB = 0x2222222222222222;

using Keys = std::vector<CZorPtr<IZorStnKey>>;

class TreeLinksTest : public ZorLeakCheckTest {
protected:
    TreeLinksTest()
    {
        ZorRandomSource source;
        CZorPtr<IZorRandomGenerator> generator;
        source.GetGenerator(generator);
        storage = ZorNew<CZorStnStorage>(std::move(generator));
    }
    // Nodes hold keys and keys hold nodes: only Clear breaks those cycles.
    ~TreeLinksTest() override { storage->Clear(); }

    CZorPtr<IZorStnKey> Node(const std::string& label, uint64_t classId = kClassA)
    {
        CZorPtr<IZorStnKey> key;
        // NewKey and SetObject return an error object, so a null result means success.
        EXPECT_FALSE(storage->NewKey(key));
        auto node = ZorNew<CTestTreeNode>(std::u16string(label.begin(), label.end()), classId);
        EXPECT_FALSE(key->SetObject(node->AsBase()));
        // Labels are looked up by key id; a key without an entry prints as "-".
        labels[key->GetId()] = label;
        return key;
    }
    CZorPtr<IZorUiExpTreeNode> NodeOf(const CZorPtr<IZorStnKey>& key) { return ZorUiExpNodeOf(key.Get()); }

    // The stored links only, as a file holds them: parent's first child and
    // the chain of next siblings.
    void Chain(const CZorPtr<IZorStnKey>& parent, const Keys& children)
    {
        // A null parent wires a top-level chain with next links only; an empty list clears the
        // parent's first child.
        if (parent)
            NodeOf(parent)->SetFirstChildKey(children.empty() ? nullptr : children[0].Get());
        // i + 1 < size avoids unsigned underflow on an empty list; the last child's next link is
        // left unchanged.
        for (size_t i = 0; i + 1 < children.size(); ++i)
            NodeOf(children[i])->SetNextKey(children[i + 1].Get());
    }

    std::string Label(IZorBase* key)
    {
        auto k = CZorPtr<IZorStnKey>::Query(key);
        auto found = k ? labels.find(k->GetId()) : labels.end();
        return found != labels.end() ? found->second : std::string("-"); // "-": no node made here
    }
    std::string Labels(IZorArray* keys)
    {
        std::string text;
        // A null array prints as the empty string.
        for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
            CZorPtr<IZorBase> key;
            keys->Get(key, i);
            text += (i ? " " : "") + Label(key.Get());
        }
        return text;
    }

    // The tree below a top chain through first-child and next links, as
    // "P(A(D) B) Q"; a node whose parent or previous link disagrees with
    // where it was reached is marked with '!'.
    std::string Shape(const CZorPtr<IZorStnKey>& first, IZorStnKey* parent = nullptr)
    {
        std::string text;
        CZorPtr<IZorStnKey> previous;
        for (CZorPtr<IZorStnKey> key = first; key;) {
            auto node = NodeOf(key);
            text += (previous ? " " : "") + Label(key.Get());
            // Top-level nodes must have a null parent, and the first node of each chain must have
            // a null previous link.
            if (!ZorComparable::IsSame(ZorUiExpParentKey(node.Get()).Get(), parent) ||
                !ZorComparable::IsSame(ZorUiExpPreviousKey(node.Get()).Get(), previous.Get()))
                text += "!";
            // Recursion goes one level per child depth, which is fine for the small trees it
            // prints.
            if (auto child = ZorUiExpFirstChildKey(node.Get()))
                text += "(" + Shape(child, key.Get()) + ")";
            previous = key;
            key = ZorUiExpNextKey(node.Get());
        }
        return text;
    }

    // N with children C1 (child D) and C2, followed by a sibling M.
    void BuildSample()
    {
        n = Node("N");
        c1 = Node("C1");
        d = Node("D", kClassB);
        c2 = Node("C2", kClassB);
        m = Node("M");
        Chain(nullptr, {n, m});
        Chain(n, {c1, c2});
        Chain(c1, {d});
        // Linking from N with no parent and no previous fills the back links of N, M and
        // everything below them; Shape then shows no '!'.
        ASSERT_TRUE(XZorUiExpTreeControlInit::LinkSubtree(n.Get(), nullptr, nullptr));
        ASSERT_EQ(Shape(n), "N(C1(D) C2) M");
    }

    CZorPtr<IZorStnStorage> storage;
    std::map<uint64_t, std::string> labels;
    CZorPtr<IZorStnKey> n, c1, d, c2, m;
};

// Records the keys it visits and refuses the one at `refuseAt` (0-based).
class RecordingVisitor final : public XZorUiExpTreeControlEnum {
public:
    explicit RecordingVisitor(bool withSiblings, int refuseAt = -1) : refuseAt_(refuseAt)
    {
        // WithSiblings decides whether the start's following siblings are walked too, as the rows
        // of WalksVisitInTheirOrder show.
        WithSiblings = withSiblings;
    }
    bool Visit(IZorStnKey* key) override;
    std::vector<IZorStnKey*> visited;

private:
    int refuseAt_;
};

bool RecordingVisitor::Visit(IZorStnKey* key)
{
    // The refusal is checked before recording, so the refused key never appears in visited; with
    // refuseAt 0, nothing is recorded.
    if (static_cast<int>(visited.size()) == refuseAt_)
        return false;
    visited.push_back(key);
    return true;
}

struct InsertCase {
    const char* name;
    bool parent;      // P given
    const char* after;  // label of the after key, or null
    const char* before; // label of the before key, or null
    const char* shape;
};

class TreeInsertTest : public TreeLinksTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(TreeInsertTest, PlacesTheNode)
{
    const InsertCase& c = GetParam();
    auto p = Node("P"), a = Node("A"), b = Node("B"), x = Node("X");
    Chain(p, {a, b});
    ASSERT_TRUE(XZorUiExpTreeControlInit::LinkSubtree(p.Get(), nullptr, nullptr));
    // Chooses a or b by the first letter of the label only.
    auto pick = [&](const char* label) { return !label ? nullptr : (label[0] == 'A' ? a.Get() : b.Get()); };
    EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(x.Get(), c.parent ? p.Get() : nullptr, pick(c.after),
                                                   pick(c.before)));
    EXPECT_EQ(Shape(p), c.shape);
}

// Giving after, before or both places X between the same neighbours; a parent alone puts X first.
INSTANTIATE_TEST_SUITE_P(
    Placements, TreeInsertTest,
    ::testing::Values(InsertCase{"ParentOnly", true, nullptr, nullptr, "P(X A B)"},
                      InsertCase{"ParentAndAfter", true, "A", nullptr, "P(A X B)"},
                      InsertCase{"ParentAndLastAsAfter", true, "B", nullptr, "P(A B X)"},
                      InsertCase{"AfterOnly", false, "A", nullptr, "P(A X B)"},
                      InsertCase{"BeforeOnly", false, nullptr, "B", "P(A X B)"},
                      InsertCase{"BeforeFirstOnly", false, nullptr, "A", "P(X A B)"},
                      InsertCase{"AllThree", true, "A", "B", "P(A X B)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeLinksTest, InsertUnderChildlessParentMakesTheOnlyChild)
{
    auto p = Node("P"), x = Node("X");
    EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(x.Get(), p.Get(), nullptr, nullptr));
    EXPECT_EQ(Shape(p), "P(X)");
}

TEST_F(TreeLinksTest, UnlinkThenInsertRestoresEveryPlace)
{
    BuildSample();
    auto c3 = Node("C3");
    // C3 is added after C2 so that a last child, whose next link is null, is also tested.
    ASSERT_TRUE(XZorUiExpTreeControlInsert::Insert(c3.Get(), n.Get(), c2.Get(), nullptr));
    const std::string original = Shape(n);
    ASSERT_EQ(original, "N(C1(D) C2 C3) M");
    const std::map<std::string, std::string> unlinked = {
        {"C1", "N(C2 C3) M"}, {"C2", "N(C1(D) C3) M"}, {"C3", "N(C1(D) C2) M"}, {"N", "M"}};
    // The neighbours are read before each unlink and passed back to Insert. N goes last, and
    // because unlinking it leaves M at the top, Shape starts from m in that case.
    for (const auto& key : {c1, c2, c3, n}) {
        auto node = NodeOf(key);
        auto parent = ZorUiExpParentKey(node.Get());
        auto previous = ZorUiExpPreviousKey(node.Get());
        auto next = ZorUiExpNextKey(node.Get());
        CZorPtr<IZorArray> removed;
        // false asks for no collected keys; C1 keeps D below it, as the restored "C1(D)" shows.
        ASSERT_TRUE(XZorUiExpTreeControl::Unlink(key.Get(), false, removed));
        EXPECT_EQ(Shape(key.Get() == n.Get() ? m : n), unlinked.at(Label(key.Get())));
        // Unlink clears the node's own parent, previous and next links.
        EXPECT_FALSE(ZorUiExpParentKey(node.Get()) || ZorUiExpPreviousKey(node.Get()) || ZorUiExpNextKey(node.Get()));
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), parent.Get(), previous.Get(), next.Get()));
        EXPECT_EQ(Shape(n), original) << Label(key.Get());
    }
}

TEST_F(TreeLinksTest, UnlinkOfAnOnlyChildLeavesNoChildrenAndCollectsTheSubtree)
{
    BuildSample();
    CZorPtr<IZorArray> removed;
    // With collection on, removed holds the subtree in post-order: D, then C1.
    ASSERT_TRUE(XZorUiExpTreeControl::Unlink(c1.Get(), true, removed));
    EXPECT_EQ(Labels(removed.Get()), "D C1");
    // Unlinking D, C1's only child, clears C1's first-child link.
    ASSERT_TRUE(XZorUiExpTreeControl::Unlink(d.Get(), true, removed));
    EXPECT_EQ(Shape(c1), "C1");
    EXPECT_FALSE(NodeOf(c1)->HasChildren());
    EXPECT_EQ(Labels(removed.Get()), "D");
}

TEST_F(TreeLinksTest, KeysWithoutNodesChangeNothing)
{
    BuildSample();
    CZorPtr<IZorStnKey> empty;
    ASSERT_FALSE(storage->NewKey(empty));
    // Captures the traces the failing calls emit.
    ZorTraceCapture traces;
    CZorPtr<IZorArray> removed;
    EXPECT_FALSE(XZorUiExpTreeControl::Unlink(empty.Get(), true, removed));
    EXPECT_FALSE(XZorUiExpTreeControlInsert::Insert(empty.Get(), n.Get(), nullptr, nullptr));
    EXPECT_FALSE(XZorUiExpTreeControlInsert::Insert(nullptr, n.Get(), nullptr, nullptr));
    EXPECT_FALSE(removed);
    EXPECT_EQ(Shape(n), "N(C1(D) C2) M");
}

TEST_F(TreeLinksTest, WalksVisitInTheirOrder)
{
    BuildSample();
    // CollectSubtreeKeys walks in post-order and leaves out the start's following siblings.
    EXPECT_EQ(Labels(XZorUiExpTreeControl::CollectSubtreeKeys(n.Get()).Get()), "D C1 C2 N");

    struct Row {
        bool preOrder;
        bool withSiblings;
        IZorStnKey* start;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {true, false, n.Get(), {"N", "C1", "D", "C2"}},
        {true, true, n.Get(), {"N", "C1", "D", "C2", "M"}},
        {true, true, c1.Get(), {"C1", "D", "C2"}}, // siblings, never the parent's
        {false, false, n.Get(), {"D", "C1", "C2", "N"}},
        {false, true, n.Get(), {"D", "C1", "C2", "N", "M"}},
        {false, true, d.Get(), {"D"}}, // a leaf
    };
    for (const Row& row : rows) {
        RecordingVisitor visitor(row.withSiblings);
        // Pre-order uses the member Enumerate and post-order uses the static EnumerateDescendants;
        // both return the number of accepted visits.
        const uint64_t count = row.preOrder ? visitor.Enumerate(row.start)
                                            : XZorUiExpTreeControlEnum::EnumerateDescendants(visitor, row.start);
        std::vector<std::string> seen;
        for (IZorStnKey* key : visitor.visited)
            seen.push_back(Label(key));
        EXPECT_EQ(seen, row.expected) << row.preOrder << row.withSiblings << Label(row.start);
        EXPECT_EQ(count, row.expected.size());

        // Refusing the first visit ends the walk and is not counted, so the count is 0.
        RecordingVisitor refusing(row.withSiblings, 0);
        EXPECT_EQ(row.preOrder ? refusing.Enumerate(row.start)
                               : XZorUiExpTreeControlEnum::EnumerateDescendants(refusing, row.start),
                  0u);
    }
}

TEST_F(TreeLinksTest, PostOrderVisitorMayUnlinkTheNodeItVisits)
{
    BuildSample();
    class Unlinker final : public XZorUiExpTreeControlEnum {
    public:
        bool Visit(IZorStnKey* key) override
        {
            CZorPtr<IZorArray> unused;
            return XZorUiExpTreeControl::Unlink(key, false, unused);
        }
    } unlinker;
    // C1's next sibling is read before C1 is unlinked, so C2 is still reached.
    EXPECT_EQ(XZorUiExpTreeControlEnum::EnumerateDescendants(unlinker, c1.Get()), 3u); // D, C1, C2
    // D, C1 and C2 were all unlinked, so N has no children left.
    EXPECT_EQ(Shape(n), "N M");
}

TEST_F(TreeLinksTest, Lookups)
{
    BuildSample();
    // The check is strict: a node does not lie in its own subtree. The arguments are the
    // candidate, then the root.
    EXPECT_FALSE(XZorUiExpTreeControl::IsInSubtree(n.Get(), n.Get()));
    EXPECT_TRUE(XZorUiExpTreeControl::IsInSubtree(c1.Get(), n.Get()));
    EXPECT_TRUE(XZorUiExpTreeControl::IsInSubtree(d.Get(), n.Get()));
    EXPECT_FALSE(XZorUiExpTreeControl::IsInSubtree(n.Get(), d.Get()));
    EXPECT_FALSE(XZorUiExpTreeControl::IsInSubtree(c2.Get(), c1.Get()));

    // Labels match case-insensitively and only whole: "c1" matches "C1", and "abc" matches "ABC",
    // but "ab" and "abcd" do not.
    EXPECT_TRUE(XZorUiExpTreeControl::ChildLabelExists(n.Get(), u"c1"));
    NodeOf(c2)->SetText(u"ABC");
    EXPECT_TRUE(XZorUiExpTreeControl::ChildLabelExists(n.Get(), u"abc"));
    EXPECT_FALSE(XZorUiExpTreeControl::ChildLabelExists(n.Get(), u"abcd"));
    EXPECT_FALSE(XZorUiExpTreeControl::ChildLabelExists(n.Get(), u"ab"));
    EXPECT_FALSE(XZorUiExpTreeControl::ChildLabelExists(n.Get(), nullptr));
    NodeOf(c2)->SetText(nullptr);
    // SetText(nullptr) stores an empty label, which matches a null label.
    EXPECT_TRUE(XZorUiExpTreeControl::ChildLabelExists(n.Get(), nullptr)) << "no text matches the empty label";

    CZorPtr<IZorArray> found;
    // Ancestors are listed from the top down: D gives "N C1", and a top-level node gives nothing.
    XZorUiExpTreeControl::GetAncestors(n.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "");
    XZorUiExpTreeControl::GetAncestors(d.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "N C1");

    EXPECT_EQ(Label(XZorUiExpTreeControl::GetLastChild(n.Get()).Get()), "C2");
    EXPECT_FALSE(XZorUiExpTreeControl::GetLastChild(d.Get()));

    // Class 0 means any class.
    XZorUiExpTreeControl::GetChildren(0, n.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "C1 C2");
    XZorUiExpTreeControl::GetChildren(kClassB, n.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "C2");

    // The result includes the start node itself in pre-order; true also adds the following
    // siblings and their subtrees.
    XZorUiExpTreeControl::FindChildrenByClass(0, false, n.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "N C1 D C2");
    XZorUiExpTreeControl::FindChildrenByClass(0, true, n.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "N C1 D C2 M");
    XZorUiExpTreeControl::FindChildrenByClass(kClassB, false, n.Get(), found);
    EXPECT_EQ(Labels(found.Get()), "D C2") << "descends through C1 of another class";
}

TEST_F(TreeLinksTest, FindNodeKeyFindsEveryNodeThroughItsNeighbours)
{
    // N (first child), C1 (first child), D (only the parent), C2 (previous), M (previous).
    BuildSample();
    for (const auto& key : {n, c1, d, c2, m})
        EXPECT_TRUE(ZorComparable::IsSame(XZorUiExpTreeControl::FindNodeKey(NodeOf(key).Get()).Get(), key.Get()))
            << Label(key.Get());
    // A first child without children is found through its next sibling.
    auto lone = Node("L");
    // With only a before key, L becomes the first top-level node, with no parent and no previous
    // link, so it can be reached only through its next link.
    ASSERT_TRUE(XZorUiExpTreeControlInsert::Insert(lone.Get(), nullptr, nullptr, n.Get()));
    EXPECT_TRUE(ZorComparable::IsSame(XZorUiExpTreeControl::FindNodeKey(NodeOf(lone).Get()).Get(), lone.Get()));

    ZorTraceCapture traces;
    auto unlinked = ZorNew<CTestTreeNode>(u"U", kClassA);
    // A node held by no key has no neighbours to find it through, so the lookup returns null and
    // traces.
    EXPECT_FALSE(XZorUiExpTreeControl::FindNodeKey(unlinked->AsBase()));
    EXPECT_FALSE(XZorUiExpTreeControl::FindNodeKey(nullptr));
}

TEST_F(TreeLinksTest, AddEnumAsksEveryNodeOfTheSubtreeUntilARefusal)
{
    BuildSample();
    auto callback = ZorNew<CRecordingProjectCallback>();
    // The callback is asked for each node in pre-order, N, C1, D, C2, without N's sibling M.
    EXPECT_TRUE(CZorUiExpAddEnum::Run(callback->AsBase(), n.Get()));
    std::vector<std::string> asked;
    for (uint64_t id : callback->added)
        asked.push_back(labels[id]);
    EXPECT_EQ(asked, (std::vector<std::string>{"N", "C1", "D", "C2"}));

    callback->added.clear();
    callback->refuse = d.Get();
    // Refusing D stops the run after N, C1 and D, and Run returns false.
    EXPECT_FALSE(CZorUiExpAddEnum::Run(callback->AsBase(), n.Get()));
    EXPECT_EQ(callback->added.size(), 3u) << "nothing after the refusal is asked";

    ZorTraceCapture traces;
    EXPECT_FALSE(CZorUiExpAddEnum::Run(nullptr, n.Get()));
}

TEST_F(TreeLinksTest, KeyAccumulatorPairsKeysWithNodes)
{
    BuildSample();
    CZorPtr<IZorStnKey> empty;
    ASSERT_FALSE(storage->NewKey(empty));
    // Appends a key with no node after M.
    NodeOf(m)->SetNextKey(empty.Get());
    XZorUiExpKeyAcc acc;
    // 6 includes the key without a node, whose slot in the node array is null.
    EXPECT_EQ(acc.Enumerate(n.Get()), 6u); // with the following siblings
    CZorPtr<IZorArray> keys, nodes;
    acc.Freeze(keys, nodes);
    EXPECT_EQ(Labels(keys.Get()), "N C1 D C2 M -");
    ASSERT_EQ(nodes->GetCount(), 6u);
    for (uint64_t i = 0; i < 5; ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorBase>(nodes.Get(), i).Get(),
                                          NodeOf(CZorPtr<IZorStnKey>::Query(key)).Get()));
    }
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(nodes.Get(), 5));
}

TEST_F(TreeLinksTest, LinkSubtreeRefusesLinksThatLeadBack)
{
    auto a = Node("A"), b = Node("B"), c = Node("C");
    Chain(nullptr, {a, b, c});
    // Closes a loop: C's next link leads back to A.
    NodeOf(c)->SetNextKey(a.Get());
    ZorTraceCapture traces;
    EXPECT_FALSE(XZorUiExpTreeControlInit::LinkSubtree(a.Get(), nullptr, nullptr));
    EXPECT_GE(traces.Count(), 1u);

    auto p = Node("P"), q = Node("Q");
    Chain(p, {q});
    // A loop through a first-child link: Q's child is its own parent P.
    NodeOf(q)->SetFirstChildKey(p.Get());
    EXPECT_FALSE(XZorUiExpTreeControlInit::LinkSubtree(p.Get(), nullptr, nullptr));

    // A chain that meets a key without node stops there, links so far kept.
    CZorPtr<IZorStnKey> empty;
    ASSERT_FALSE(storage->NewKey(empty));
    auto x = Node("X"), y = Node("Y");
    Chain(x, {y});
    // The chain meets a key without a node after Y, so linking fails; Y's parent link, set before
    // that point, stays.
    NodeOf(y)->SetNextKey(empty.Get());
    EXPECT_FALSE(XZorUiExpTreeControlInit::LinkSubtree(x.Get(), nullptr, nullptr));
    EXPECT_TRUE(ZorComparable::IsSame(ZorUiExpParentKey(NodeOf(y).Get()).Get(), x.Get()));
}

TEST_F(TreeLinksTest, DeepChainsUseNoThreadStack)
{
    // 100000 levels linked only through first-child links; a walk that used one stack frame per
    // level would likely overflow the thread stack.
    constexpr int kLevels = 100000;
    Keys chain;
    chain.reserve(kLevels);
    for (int i = 0; i < kLevels; ++i)
        chain.push_back(Node(i == 0 ? "top" : "level", i == kLevels - 1 ? kClassB : kClassA));
    for (int i = 0; i + 1 < kLevels; ++i)
        NodeOf(chain[i])->SetFirstChildKey(chain[i + 1].Get());
    ASSERT_TRUE(XZorUiExpTreeControlInit::LinkSubtree(chain[0].Get(), nullptr, nullptr));
    for (int i = 1; i < kLevels; ++i)
        ASSERT_TRUE(ZorComparable::IsSame(ZorUiExpParentKey(NodeOf(chain[i]).Get()).Get(), chain[i - 1].Get())) << i;

    EXPECT_EQ(XZorUiExpTreeControl::CollectSubtreeKeys(chain[0].Get())->GetCount(), uint64_t{kLevels});
    XZorUiExpTreeControlDelete_Tavo preOrder;
    EXPECT_EQ(preOrder.Enumerate(chain[0].Get()), uint64_t{kLevels});
    CZorPtr<IZorArray> found;
    // Only the deepest level has kClassB, so exactly one key is found, the last in the chain.
    XZorUiExpTreeControl::FindChildrenByClass(kClassB, false, chain[0].Get(), found);
    ASSERT_EQ(found->GetCount(), 1u);
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorStnKey>(found.Get(), 0).Get(), chain.back().Get()));
    EXPECT_TRUE(XZorUiExpTreeControl::IsInSubtree(chain.back().Get(), chain[0].Get()));
}

} // namespace
