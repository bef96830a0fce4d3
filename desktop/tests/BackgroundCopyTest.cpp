/*
 * Tests how the open project's callback copies the project tree under the storage root for a
 * background run. Each test works on the fixture's ModelProject and callback. Copy makes a copy
 * and returns its top key, and helpers find the model, its results and the strategy's project
 * results under any top key. The tests check which results a new copy clones or carries over from
 * the previous copy, and that a failed clone or build leaves the previous copy as the background
 * top. They also check that repeated copies leave the key and live-object counts unchanged, how
 * each kind of project input is built, and what the tree visitors count and gather.
 */
#include "core/common/ReturnCode/ErrorIds.h"
#include "desktop/MainTree/Background/ProjectVisitors.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/tests/BackgroundProject.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

using namespace qmde_test;

namespace {

class BackgroundCopyTest : public BackgroundProjectTest {
protected:
    // Root key, four elements, and the project tree twice (itself and one
    // copy): project, sources, shared, strategy, model, main, link.
    static constexpr uint64_t kKeysWithOneCopy = 1 + 4 + 2 * 7;
};

// A copy made after the due point latches its due flag, so the copy still reads due once the clock
// is back. The project tree's own results read not due, and a first copy carries no project
// results.
TEST_F(BackgroundCopyTest, FirstCopyHoldsTheClonedResultsWithDuePointsLatched)
{
    p.Store(p.RunResults(0));
    StrategyUnder(p.project.Get())->SwapProjectResults(ProjectRunResults(p.project.Get(), 0).Get(), nullptr);
    CZorPtr<IZorStnKey> top;
    {
        // The scoped clock holds the time one past the due point only while the copy is made.
        const ZorScopedClock later(kModelTestDue + 1);
        top = Copy();
    }
    EXPECT_EQ(BackgroundTop().Get(), top.Get());
    const auto copied = ResultsOf(ModelUnder(top.Get()));
    const auto original = ResultsOf(p.Model());
    ASSERT_TRUE(copied);
    EXPECT_NE(copied.Get(), original.Get()) << "the copy's nodes are new objects";
    bool copiedDue = false, originalDue = false;
    copied->IsComplete(&copiedDue);
    original->IsComplete(&originalDue);
    // Back before the due time only a latch still tells the points are due.
    EXPECT_TRUE(copiedDue) << "the copy's due points are latched";
    EXPECT_FALSE(originalDue) << "the project tree's results are never latched";
    EXPECT_FALSE(ProjectResultsOf(top.Get())) << "nothing to carry on a first copy";
    EXPECT_TRUE(ProjectResultsOf(p.project.Get()));
    // The storage's project trees still pass the check after the copy.
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
    EXPECT_EQ(Storage()->GetKeyCount(), kKeysWithOneCopy);
}

// Results swapped onto the previous copy are carried into the next copy while the source identity
// matches. After the sources and strategy are edited, the next copy clones the project tree's
// stored results instead and drops the old copy's project results.
TEST_F(BackgroundCopyTest, ResultsOfTheOldCopyAreCarriedWhileTheirSourcesMatch)
{
    p.Store(p.RunResults(0));
    const auto first = Copy();
    // Newer results reach the copy while the run goes on.
    const auto newer = p.RunResults(0);
    ModelUnder(first.Get())->SwapResults(static_cast<IQmrtAtomicResults*>(newer.Get()), nullptr);
    const auto projectResults = ProjectRunResults(first.Get(), 0);
    StrategyUnder(first.Get())->SwapProjectResults(projectResults.Get(), nullptr);

    const auto second = Copy();
    EXPECT_EQ(ResultsOf(ModelUnder(second.Get())).Get(), static_cast<IQmrtAtomicResults*>(newer.Get()));
    EXPECT_EQ(ProjectResultsOf(second.Get()).Get(), projectResults.Get());
    // Making the second copy detaches the first, so the key count is back to one copy's worth.
    EXPECT_TRUE(first->IsDetached()) << "the old copy is removed";
    EXPECT_FALSE(ZorUiExpNodeOf(first.Get()));
    EXPECT_EQ(Storage()->GetKeyCount(), kKeysWithOneCopy);

    // Edited sources and strategy: the copy keeps what it was cloned with.
    const auto newest = p.RunResults(0);
    ModelUnder(second.Get())->SwapResults(static_cast<IQmrtAtomicResults*>(newest.Get()), nullptr);
    p.EditSource(p.main.Get(), u"x = 5;\r\n");
    StrategySettings settings;
    settings.seed = 9;
    p.EditStrategy(settings);
    const auto third = Copy();
    const auto cloned = ResultsOf(ModelUnder(third.Get()));
    ASSERT_TRUE(cloned);
    EXPECT_NE(cloned.Get(), static_cast<IQmrtAtomicResults*>(newest.Get()));
    CZorPtr<IZorBlockInteger> clonedIdentity, storedIdentity;
    cloned->GetSourceIdentity(clonedIdentity);
    ResultsOf(p.Model())->GetSourceIdentity(storedIdentity);
    // Compare gives 0: the cloned results carry the same identity as the results stored on the
    // project tree's model.
    EXPECT_EQ(ZorComparable::Compare(clonedIdentity.Get(), storedIdentity.Get()), 0);
    EXPECT_FALSE(ProjectResultsOf(third.Get())) << "results of another project input are dropped";
}

TEST_F(BackgroundCopyTest, AModelAddedSinceTheLastCopyKeepsItsClonedResults)
{
    const auto first = Copy();
    // The second model under the strategy, read under the next copy as the model at index 1.
    const auto added = p.tree.Add(ModelProject::NewModelNode(u"Model2"), p.strategy.Get());
    p.tree.Source(u"Main2", u"y = 1;\r\n", added.Get());
    const auto results = p.RunResults(0);
    // Stored on the new model: results of another model's sources.
    CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(added.Get()))
        ->SwapResults(static_cast<IQmrtAtomicResults*>(results.Get()), nullptr);
    const auto second = Copy();
    const auto model = ModelUnder(second.Get(), 1);
    ASSERT_TRUE(model);
    EXPECT_TRUE(ResultsOf(model)) << "no old node, so nothing replaces the cloned results";
}

// A second callback over the same storage, built with a null class factory, fails to copy and
// leaves traces. The existing copy stays the background top and stays attached.
TEST_F(BackgroundCopyTest, ACloneThatFailsKeepsTheOldCopyAndSaysSo)
{
    const auto first = Copy();
    // Without the class registry nothing can be cloned.
    const auto unregistered = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()),
                                                           nullptr, Storage(), nullptr);
    CZorPtr<IZorStnKey> top;
    const ZorTraceCapture traces; // the class no registry knows, and the clone it stops
    EXPECT_TRUE(unregistered->CopyProjectForRun(0, top));
    EXPECT_NE(traces.Count(), 0u);
    EXPECT_FALSE(top);
    EXPECT_EQ(BackgroundTop().Get(), first.Get());
    EXPECT_FALSE(first->IsDetached());
}

// The self link makes the build fail with the source-structure error once an old copy exists. The
// key count is taken before the call to show that no key of the half-made copy remains.
TEST_F(BackgroundCopyTest, ABuildFailureLeavesNothingOfTheNewCopy)
{
    ZorTraceCapture traces;
    const auto first = Copy();
    // A link below the model that leads back to the model itself.
    p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, p.model.Get()), p.model.Get());
    const uint64_t keys = Storage()->GetKeyCount();
    CZorPtr<IZorStnKey> top;
    const auto rc = callback_->CopyProjectForRun(0, top);
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), QmdeErrSourceStructure);
    EXPECT_FALSE(top);
    EXPECT_EQ(Storage()->GetKeyCount(), keys);
    EXPECT_EQ(BackgroundTop().Get(), first.Get());
}

// Ten more copies leave the key count and the live-object count where one copy left them, so each
// new copy releases the one before it.
TEST_F(BackgroundCopyTest, RepeatedCopiesLeaveOneCopyAndNoObjectsBehind)
{
    p.Store(p.RunResults(0));
    Copy();
    const uint64_t keys = Storage()->GetKeyCount();
    const int64_t live = ZorLiveObjectCount();
    for (int i = 0; i < 10; ++i)
        Copy();
    EXPECT_EQ(Storage()->GetKeyCount(), keys);
    EXPECT_EQ(ZorLiveObjectCount(), live);
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
}

// A key outside every project tree makes CheckProjectTrees fail. The copy still succeeds, and the
// stray key stays, one over the usual count.
TEST_F(BackgroundCopyTest, AStrayKeyFailsTheCheckButNotTheCopy)
{
    ZorTraceCapture traces;
    CZorPtr<IZorStnKey> stray;
    ASSERT_FALSE(Storage()->NewKey(stray));
    EXPECT_FALSE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
    Copy();
    EXPECT_TRUE(BackgroundTop());
    EXPECT_EQ(Storage()->GetKeyCount(), kKeysWithOneCopy + 1);
}

// Kind 1 builds from the project tree and makes no copy, kind 2 makes a copy, and kind 3 is
// rejected as an invalid call. With the project root key emptied, kinds 1 and 2 both fail with bad
// data, each from its own site.
TEST_F(BackgroundCopyTest, ProjectInputKinds)
{
    ZorTraceCapture traces;
    CZorPtr<IZorRc> rc;
    // The second argument becomes the input's run flag.
    const auto fromTree = callback_->BuildProjectInput(1, 1, &rc);
    EXPECT_FALSE(rc);
    ASSERT_TRUE(fromTree);
    EXPECT_EQ(fromTree->GetRunFlag(), 1);
    EXPECT_FALSE(BackgroundTop()) << "kind 1 makes no copy";

    const auto fromCopy = callback_->BuildProjectInput(2, 0, &rc);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(fromCopy);
    EXPECT_TRUE(BackgroundTop());

    EXPECT_FALSE(callback_->BuildProjectInput(3, 0, &rc));
    EXPECT_TRUE(FailedWith(rc, 0x17662017634af22, ZorErrInvalidCall, 0));

    ASSERT_FALSE(XQmdeStorageRoot::GetProjectRootKey(Storage())->SetObject(nullptr));
    EXPECT_FALSE(callback_->BuildProjectInput(1, 0, &rc));
    EXPECT_TRUE(FailedWith(rc, 0x40681940cbaeec9a, ZorErrBadData, 0));
    EXPECT_FALSE(callback_->BuildProjectInput(2, 0, &rc));
    EXPECT_TRUE(FailedWith(rc, 0xeab3f254e9f99798, ZorErrBadData, 0));
}

// The counter finds seven keys, the size of one project tree as counted in kKeysWithOneCopy. The
// open-keys visitor gathers exactly the keys the control reports as expanded.
TEST_F(BackgroundCopyTest, VisitorsCountATreeAndGatherItsExpandedKeys)
{
    XQmdeTestProjectCounter counter;
    XZorUiExpTreeControlEnum::EnumerateDescendants(counter, p.project.Get());
    EXPECT_EQ(counter.GetCount(), 7u);

    // The history control's IsNodeExpanded answers from this set.
    control_->expanded = {p.strategy->GetId(), p.sources->GetId()};
    XQmdeGetOpenItemKeys open(control_.Get());
    XZorUiExpTreeControlEnum::EnumerateDescendants(open, p.project.Get());
    CZorPtr<IZorArray> keys;
    open.Freeze(keys);
    std::set<uint64_t> found;
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> key;
        keys->Get(key, i);
        found.insert(CZorPtr<IZorStnKey>::Query(key)->GetId());
    }
    EXPECT_EQ(found, control_->expanded);
}

} // namespace
