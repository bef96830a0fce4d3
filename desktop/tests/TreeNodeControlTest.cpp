/*
 * Builds small node trees with NodeTree and checks XQmdeTreeNodeControl's queries on them. These
 * cover gathering source nodes, with links standing for their targets, and joining their text;
 * failing the whole gathering on circular or dangling links; writing a node's address; finding the
 * modelling, trading, broker and portfolio keys and walking to the top; and spotting optimization
 * results below a start. Collected and Composed turn the two gathering calls into values the tests
 * can compare, with "failed" for a false return. Every test runs under ZorLeakCheckTest.
 */
#include "desktop/Nodes/Folder/FolderNode.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Special/NodeSpecial.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/NodeTree.h"

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;

namespace {

// Results for the model double to hold; nothing asks them anything.
class CNoResults final : public CZorBaseImpl<CZorObject, IQmrtAtomicResults> {
public:
    // Every accessor answers null, false or zero. Even so, HasOptimizationResults turns true once
    // a model holds this object, so what counts there is that results are held, not what they
    // answer.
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
    // Private, so the object cannot sit on the stack or be deleted directly; the test creates it
    // with ZorNew.
    ~CNoResults() override = default;
};


// A null target makes a link that contributes no sources.
CZorPtr<IZorStnKey> Link(NodeTree& tree, IZorStnKey* target, IZorStnKey* parent)
{
    return tree.Add(ZorNew<CQmdeNodeLink>(nullptr, target), parent);
}

// The labels of the collected nodes, or "failed".
std::vector<std::u16string> Collected(IZorStnKey* start, bool followSiblings)
{
    CZorPtr<IZorArray> keys;
    // A false return becomes the single label "failed", which no source in these trees is named.
    // This tells a failure apart from an empty collection.
    if (!XQmdeTreeNodeControl::CollectSources(start, followSiblings, &keys))
        return {u"failed"};
    std::vector<std::u16string> labels;
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        labels.push_back(TextOf(CZorPtr<IZorStnKey>::Query(key).Get()));
    }
    return labels;
}

std::u16string Composed(IZorStnKey* start, bool followSiblings)
{
    CZorPtr<IZorString> text;
    // Here the output comes before followSiblings, which is the reverse of CollectSources'
    // argument order.
    if (!XQmdeTreeNodeControl::ComposeSourceText(start, text, followSiblings))
        return u"failed";
    EXPECT_TRUE(text);
    return ZorTestText(text);
}

CZorPtr<IZorStnKey> FirstChild(IZorStnKey* key)
{
    return ZorUiExpFirstChildKey(ZorUiExpNodeOf(key).Get());
}

class TreeNodeControlTest : public ZorLeakCheckTest {};

} // namespace

TEST_F(TreeNodeControlTest, SourcesAreCollectedInTreeOrderWithLinksStandingForTheirTargets)
{
    NodeTree tree;
    const auto model = tree.Add(ZorNew<CModelDouble>());
    tree.Source(u"a", u"a", model.Get());
    const auto folder = tree.Folder(u"F", kQmdeFolderKindSource, model.Get());
    tree.Source(u"c", u"c", folder.Get());
    tree.Source(u"b", u"b", model.Get());
    // Folder F's source c is collected in F's place, between a and b, and the folder adds no label
    // of its own.
    EXPECT_EQ(Collected(FirstChild(model.Get()).Get(), true), (std::vector<std::u16string>{u"a", u"c", u"b"}));
    // The texts are joined with nothing between them.
    EXPECT_EQ(Composed(FirstChild(model.Get()).Get(), true), u"acb");
    // Without siblings only the start and what lies under it.
    EXPECT_EQ(Composed(FirstChild(model.Get()).Get(), false), u"a");

    const auto library = tree.Kind(u"Library", 0x77);
    const auto shared = tree.Folder(u"Shared", kQmdeFolderKindSource, library.Get());
    // The trailing semicolons make each target's text recognizable in the joined strings below.
    const auto x = tree.Source(u"x", u"x;", shared.Get());
    tree.Source(u"y", u"y;", shared.Get());
    const auto toSource = Link(tree, x.Get(), model.Get());
    const auto toFolder = Link(tree, shared.Get(), folder.Get());
    const auto empty = Link(tree, nullptr, model.Get());
    // Two links to one folder both contribute it.
    Link(tree, shared.Get(), model.Get());

    CZorPtr<IZorString> text;
    // When asked for its text, a link to a source answers with its target's text.
    CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(toSource.Get()))->GetSourceText(text);
    EXPECT_EQ(ZorTestText(text), u"x;");
    // A link to a folder stands for all of that folder's sources, in order.
    EXPECT_EQ(Composed(toFolder.Get(), false), u"x;y;");
    EXPECT_EQ(Collected(empty.Get(), false), std::vector<std::u16string>{});
    // The model's children are, in order: a; F, holding c and then the link to Shared; b; the link
    // to x; the empty link; and the second link to Shared. This gives a + c + x;y; + b + x; +
    // nothing + x;y;.
    EXPECT_EQ(Composed(FirstChild(model.Get()).Get(), true), u"acx;y;bx;x;y;");
    // Starting at the model itself with no output array still succeeds.
    EXPECT_TRUE(XQmdeTreeNodeControl::CollectSources(model.Get(), false, nullptr));
}

TEST_F(TreeNodeControlTest, CirclesAndDeletedNodesFailTheWholeCollection)
{
    struct Case {
        const char* what;
        void (*build)(NodeTree& tree, IZorStnKey* model);
    };
    const Case cases[] = {
        {"a link inside the folder it targets",
         [](NodeTree& tree, IZorStnKey* model) {
             const auto folder = tree.Folder(u"F", kQmdeFolderKindSource, model);
             // The folder holds a link back to itself, so expanding the link enters the folder
             // again.
             Link(tree, folder.Get(), folder.Get());
         }},
        {"a link to an ancestor two levels up",
         [](NodeTree& tree, IZorStnKey* model) {
             const auto outer = tree.Folder(u"Outer", kQmdeFolderKindSource, model);
             const auto inner = tree.Folder(u"Inner", kQmdeFolderKindSource, outer.Get());
             Link(tree, outer.Get(), inner.Get());
         }},
        {"a link to itself",
         [](NodeTree& tree, IZorStnKey* model) {
             // The key is made first because the link must name its own key as its target before
             // it is stored in that key.
             CZorPtr<IZorStnKey> key;
             EXPECT_FALSE(tree.Storage()->NewKey(key));
             const auto self = ZorNew<CQmdeNodeLink>(nullptr, key.Get());
             EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(self.Get())));
             EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), model,
                                                           XZorUiExpTreeControl::GetLastChild(model).Get(), nullptr));
         }},
        {"two links targeting each other",
         [](NodeTree& tree, IZorStnKey* model) {
             const auto first = tree.Folder(u"First", kQmdeFolderKindSource, model);
             // Second has no parent, so it is reached only through First's link, and its own link
             // leads back to First.
             const auto second = tree.Folder(u"Second", kQmdeFolderKindSource, nullptr);
             Link(tree, second.Get(), first.Get());
             Link(tree, first.Get(), second.Get());
         }},
        {"a link to a deleted source deep in a folder",
         [](NodeTree& tree, IZorStnKey* model) {
             const auto outer = tree.Folder(u"Outer", kQmdeFolderKindSource, model);
             const auto inner = tree.Folder(u"Inner", kQmdeFolderKindSource, outer.Get());
             // The source is made without a parent, linked from two folders down, and then
             // detached, so the link points at a deleted node.
             const auto gone = tree.Source(u"gone", u"g", nullptr);
             Link(tree, gone.Get(), inner.Get());
             tree.Detach(gone.Get());
         }},
        {"a link to a folder holding a link to a deleted source",
         [](NodeTree& tree, IZorStnKey* model) {
             // Elsewhere lies outside the model and is reached only through the model's link, so
             // the dangling link sits one link away from the collection.
             const auto elsewhere = tree.Folder(u"Elsewhere", kQmdeFolderKindSource, nullptr);
             const auto gone = tree.Source(u"gone", u"g", nullptr);
             Link(tree, gone.Get(), elsewhere.Get());
             Link(tree, elsewhere.Get(), model);
             tree.Detach(gone.Get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NodeTree tree;
        const auto model = tree.Add(ZorNew<CModelDouble>());
        tree.Source(u"a", u"a", model.Get());
        // a comes before the case and b after it. Even so, the result is only "failed", with no
        // partial list.
        c.build(tree, model.Get());
        tree.Source(u"b", u"b", model.Get());
        // Started after the tree is built, so only the collection calls are counted; zero traces
        // means these failures write no trace.
        ZorTraceCapture traces;
        EXPECT_EQ(Collected(FirstChild(model.Get()).Get(), true), std::vector<std::u16string>{u"failed"});
        EXPECT_EQ(Composed(FirstChild(model.Get()).Get(), true), u"failed");
        // A null output array fails the same way.
        EXPECT_FALSE(XQmdeTreeNodeControl::CollectSources(FirstChild(model.Get()).Get(), true, nullptr));
        EXPECT_EQ(traces.Count(), 0u);
    }
}

TEST_F(TreeNodeControlTest, AddressesNameThePathFromTheTopOrTheDeletedNode)
{
    NodeTree tree;
    const auto project = tree.Kind(u"P", 0x77);
    const auto folder = tree.Folder(u"Folder1", kQmdeFolderKindSource, project.Get());
    const auto source = tree.Source(u"Source1", u"s", folder.Get());
    // An empty name still adds a segment, so the address ends with a slash.
    const auto unnamed = tree.Kind(u"", 0x78, folder.Get());
    const auto deleted = tree.Source(u"Source1", u"s", folder.Get());
    tree.Detach(deleted.Get());

    struct Case {
        IZorStnKey* key;
        std::u16string address;
    };
    // A null key gives empty text, not a null string.
    for (const Case& c : {Case{nullptr, u""}, Case{project.Get(), u"$/P"}, Case{source.Get(), u"$/P/Folder1/Source1"},
                          Case{unnamed.Get(), u"$/P/Folder1/"}, Case{deleted.Get(), u"(deleted) Source1"}}) {
        const auto text = XQmdeTreeNodeControl::GetNodeLabelText(c.key);
        ASSERT_TRUE(text);
        EXPECT_EQ(ZorTestText(text), c.address);
    }

    // A key that holds no node ends the walk.
    CZorPtr<IZorStnKey> empty;
    ASSERT_FALSE(tree.Storage()->NewKey(empty));
    // Pointing the source's parent at a key that holds no node stops the walk there, and "?"
    // stands for the rest of the path.
    ZorUiExpNodeOf(source.Get())->SetParentKey(empty.Get());
    EXPECT_EQ(ZorTestText(XQmdeTreeNodeControl::GetNodeLabelText(source.Get())), u"?/Source1");
}

TEST_F(TreeNodeControlTest, FindSearchesTheSubtreeAndTheLaterSiblingsAndWalkToRootFindsTheTop)
{
    NodeTree tree;
    const auto project = tree.Kind(u"P", 0x77);
    const auto modelling = tree.Kind(u"Strategy", kQmdeNodeModellingClassId, project.Get());
    const auto trading = tree.Kind(u"Trading", kQmdeNodeTradingClassId, project.Get());
    const auto broker = tree.Kind(u"Broker", kQmdeNodeBrokerClassId, trading.Get());
    const auto port = tree.Kind(u"Portfolio", kQmdeNodePortClassId, trading.Get());

    using Find = CZorPtr<IZorStnKey> (*)(IZorStnKey*);
    struct Case {
        const char* what;
        Find find;
        IZorStnKey* start;
        IZorStnKey* found;
    };
    // Each find searches the start's subtree and then its later siblings with their subtrees.
    // Earlier siblings and ancestors are not searched, so Trading finds no modelling key and
    // Broker does not find its parent Trading.
    const Case cases[] = {
        {"strategy from the top", &XQmdeTreeNodeControl::FindModellingKey, project.Get(), modelling.Get()},
        {"trading from the top", &XQmdeTreeNodeControl::FindTradingKey, project.Get(), trading.Get()},
        {"broker from the top", &XQmdeTreeNodeControl::FindBrokerKey, project.Get(), broker.Get()},
        {"portfolio from the top", &XQmdeTreeNodeControl::FindPortKey, project.Get(), port.Get()},
        {"a later sibling's subtree", &XQmdeTreeNodeControl::FindPortKey, modelling.Get(), port.Get()},
        {"a later sibling", &XQmdeTreeNodeControl::FindPortKey, broker.Get(), port.Get()},
        {"not an earlier sibling", &XQmdeTreeNodeControl::FindModellingKey, trading.Get(), nullptr},
        {"not above the start", &XQmdeTreeNodeControl::FindTradingKey, broker.Get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.find(c.start).Get(), c.found);
    }

    // WalkToRoot ends at the top from any node, and the top walks to itself.
    EXPECT_EQ(XQmdeTreeNodeControl::WalkToRoot(port.Get()).Get(), project.Get());
    EXPECT_EQ(XQmdeTreeNodeControl::WalkToRoot(project.Get()).Get(), project.Get());
}

TEST_F(TreeNodeControlTest, ResultsArePresentWhenAnyModelBelowTheStartHoldsSome)
{
    NodeTree tree;
    const auto project = tree.Kind(u"P", 0x77);
    const auto folder = tree.Folder(u"Models", kQmdeFolderKindModels, project.Get());
    EXPECT_FALSE(XQmdeTreeNodeControl::HasOptimizationResults(project.Get()));

    const auto first = ZorNew<CModelDouble>();
    const auto second = ZorNew<CModelDouble>();
    tree.Add(first, folder.Get());
    tree.Add(second, folder.Get());
    // After is a top-level sibling added after the project, before any results exist.
    const auto after = tree.Kind(u"After", 0x77);
    // Two models that hold no results are not enough.
    EXPECT_FALSE(XQmdeTreeNodeControl::HasOptimizationResults(project.Get()));
    second->results = ZorNew<CNoResults>();
    EXPECT_TRUE(XQmdeTreeNodeControl::HasOptimizationResults(project.Get()));
    // The start's siblings are not searched.
    EXPECT_FALSE(XQmdeTreeNodeControl::HasOptimizationResults(after.Get()));
}
