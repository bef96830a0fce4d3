/*
 * Tests XQmdeBackgroungProject::Merge, which carries the model and strategy results of a
 * background copy back into the project tree. RunOnCopy stores a mode-0 run in the project, takes
 * a copy, and swaps fresh run and project results into the copy's model and strategy. The
 * fixture's Merge runs a merge over the callback and returns its rc, which is null on success,
 * along with Changed and, if asked, Mode. Tests compare result pointers to see exactly which
 * objects the project ended with. They also check whether the copy was detached or stays as the
 * background top, and which site a failed merge reports.
 */
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "desktop/MainTree/Background/BackgroungProject.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/tests/BackgroundProject.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <functional>

using namespace qmde_test;

namespace {

class BackgroundMergeTest : public BackgroundProjectTest {
protected:
    // A copy whose model and strategy hold what a run in the mode sent.
    void RunOnCopy(uint8_t mode = 0)
    {
        // Storing mode-0 results first gives the project results of its own, so a test can tell
        // whether the merge replaced them.
        p.Store(p.RunResults(0));
        copy_ = Copy();
        // Kept so that tests can compare pointers: after a merge, the project's model should hold
        // this very object.
        runResults_ = p.RunResults(mode);
        ModelUnder(copy_.Get())->SwapResults(static_cast<IQmrtAtomicResults*>(runResults_.Get()), nullptr);
        // Computed over the copy in the same mode, matching what a run in that mode would send.
        projectResults_ = ProjectRunResults(copy_.Get(), mode);
        StrategyUnder(copy_.Get())->SwapProjectResults(projectResults_.Get(), nullptr);
    }
    CZorPtr<IZorRc> Merge(bool& changed, uint8_t* mode = nullptr)
    {
        // Each call builds a new merge object, so Changed and Mode reflect only this merge.
        XQmdeBackgroungProject merge(callback_.Get());
        auto rc = merge.Merge();
        changed = merge.Changed;
        // Mode is copied out only when the caller passes a place for it.
        if (mode)
            *mode = merge.Mode;
        return rc;
    }
    IQmrtAtomicResults* RunResults() { return runResults_.Get(); }

    CZorPtr<IZorStnKey> copy_;
    CZorPtr<CQmrtAtomicData> runResults_;
    CZorPtr<IQmrtProjectResults> projectResults_;
};

TEST_F(BackgroundMergeTest, AnUneditedProjectReceivesEveryResultAndLosesTheCopy)
{
    RunOnCopy();
    bool changed = true;
    // The first merge succeeds without a change, the project gets both results objects, and the
    // background copy is gone and detached.
    EXPECT_FALSE(Merge(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(ResultsOf(p.Model()).Get(), RunResults());
    EXPECT_EQ(ProjectResultsOf(p.project.Get()).Get(), projectResults_.Get());
    EXPECT_FALSE(BackgroundTop());
    EXPECT_TRUE(copy_->IsDetached());
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));

    ZorTraceCapture traces;
    // A second merge finds no background top and fails at kNoBackgroundTopSite; the unchanged key
    // count shows that it wrote nothing to storage.
    const uint64_t keys = Storage()->GetKeyCount();
    EXPECT_TRUE(FailedWith(Merge(changed), XQmdeBackgroungProject::kNoBackgroundTopSite, ZorErrBadData, 0));
    EXPECT_EQ(ResultsOf(p.Model()).Get(), RunResults()) << "a second merge changes nothing";
    EXPECT_EQ(Storage()->GetKeyCount(), keys);
}

TEST_F(BackgroundMergeTest, AnEditedSourceIsCarriedAndReportedAsAChange)
{
    RunOnCopy();
    // The project's source is edited after the copy was taken, so the merge reports a change but
    // still carries the run's results.
    p.EditSource(p.main.Get(), u"x = 7;\r\n");
    bool changed = false;
    EXPECT_FALSE(Merge(changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(ResultsOf(p.Model()).Get(), RunResults());
}

TEST_F(BackgroundMergeTest, EmptyNodesOfTheCopy)
{
    RunOnCopy();
    const auto held = ResultsOf(p.Model());
    // The project's strategy is given results first, so the test can see that they are dropped
    // when the copy's strategy has none.
    StrategyUnder(p.project.Get())->SwapProjectResults(ProjectRunResults(p.project.Get(), 0).Get(), nullptr);
    ModelUnder(copy_.Get())->SwapResults(nullptr, nullptr);
    StrategyUnder(copy_.Get())->SwapProjectResults(nullptr, nullptr);
    bool changed = true;
    EXPECT_FALSE(Merge(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(ResultsOf(p.Model()).Get(), held.Get()) << "a model without results leaves the project's as they were";
    EXPECT_FALSE(ProjectResultsOf(p.project.Get())) << "a strategy without results leaves none";
}

// Asked to keep the project tree's strategy results where the copy holds
// none, the merge keeps them only while every model's solutions after it are
// the ones the tree holds now, from which they were computed: solutions read
// back from the tree's bytes or carrying a refusal keep them, other
// solutions (a stopped run's, say) drop them, and a copy's model without
// results carries nothing. Not asked, it leaves the strategy with none.
TEST_F(BackgroundMergeTest, TheStrategysResultsAreKeptOnlyOverTheSolutionsTheyWereComputedFrom)
{
    const auto asCopied = [](const CZorPtr<IQmrtAtomicResults>& results) { return results; };
    // Copies the copied solutions and attaches an error, so the solutions are the same but carry a
    // refusal.
    const auto refused = [](const CZorPtr<IQmrtAtomicResults>& results) {
        CZorPtr<IQmrtAtomicData> copy;
        CZorPtr<IQmrtAtomicData>::Query(results)->Copy(copy);
        copy->SetError(QmrtRuntimeErrorNew(0x4545, kQmrtErrSolutionsExceedMemory, u"2").Get());
        return CZorPtr<IQmrtAtomicResults>::Query(copy);
    };
    struct Case {
        const char* what;
        std::function<CZorPtr<IQmrtAtomicResults>(const CZorPtr<IQmrtAtomicResults>& copied)> copyHolds;
        bool keep;
        bool kept;
    };
    const Case cases[] = {
        {"the same solutions", asCopied, true, true},
        {"the same solutions with a refusal", refused, true, true},
        {"other solutions",
         [this](const CZorPtr<IQmrtAtomicResults>&) {
             // A fresh run built with other arguments, so its solutions are not the ones the tree
             // holds.
             return CZorPtr<IQmrtAtomicResults>::Query(p.RunResults(0, true, {.real = 0.75})->AsBase());
         },
         true, false},
        {"no results", [](const CZorPtr<IQmrtAtomicResults>&) { return CZorPtr<IQmrtAtomicResults>(); }, true,
         true},
        {"the same solutions, not asked to keep", asCopied, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restarts from stored mode-0 results and strategy results computed from them,
        // so no case depends on the one before.
        p.Store(p.RunResults(0));
        const auto computed = ProjectRunResults(p.project.Get(), 0);
        StrategyUnder(p.project.Get())->SwapProjectResults(computed.Get(), nullptr);
        const auto copy = Copy();
        ASSERT_FALSE(ProjectResultsOf(copy.Get())) << "a run's first copy holds no strategy results";
        const auto held = ResultsOf(p.Model());
        // copyHolds receives the copy's model results, which are the ones copied from the tree.
        const auto carried = c.copyHolds(ResultsOf(ModelUnder(copy.Get())));
        ModelUnder(copy.Get())->SwapResults(carried.Get(), nullptr);
        XQmdeBackgroungProject merge(callback_.Get());
        merge.KeepProjectResults = c.keep;
        EXPECT_FALSE(merge.Merge());
        EXPECT_EQ(ProjectResultsOf(p.project.Get()).Get(), c.kept ? computed.Get() : nullptr);
        // The model takes the carried results when there are any, and otherwise keeps what it
        // held.
        EXPECT_EQ(ResultsOf(p.Model()).Get(), carried ? carried.Get() : held.Get());
    }
}

TEST_F(BackgroundMergeTest, InputsAreBuiltInTheModeOfTheProjectResults)
{
    ZorTraceCapture traces;
    // Runs the copy in mode 1, so the merge must take its mode from the project results rather
    // than defaulting to 0.
    RunOnCopy(1);
    bool changed = true;
    uint8_t mode = 0;
    EXPECT_FALSE(Merge(changed, &mode));
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(changed) << "identities compared in the results' mode";
}

TEST_F(BackgroundMergeTest, AProjectTreeWithoutStrategyStopsTheMergeBeforeAnythingIsCarried)
{
    ZorTraceCapture traces;
    RunOnCopy();
    const auto held = ResultsOf(p.Model());
    CZorPtr<IZorArray> unlinked;
    // Unlinking the strategy node leaves the project tree without a strategy key.
    ASSERT_TRUE(XZorUiExpTreeControl::Unlink(p.strategy.Get(), false, unlinked));
    bool changed = false;
    EXPECT_TRUE(FailedWith(Merge(changed), XQmdeBackgroungProject::kNoStrategyKeySite, ZorErrBadData, 0));
    // The failure comes before anything is carried: the copy is still the background top and the
    // model keeps its results.
    EXPECT_EQ(BackgroundTop().Get(), copy_.Get()) << "the copy stays";
    EXPECT_EQ(ResultsOf(p.Model()).Get(), held.Get());
}

} // namespace

namespace {

TEST_F(BackgroundMergeTest, AModelThatCanNoLongerBuildIsCarriedAsAChange)
{
    ZorTraceCapture traces;
    RunOnCopy();
    // A link below the model that leads back to the model itself.
    p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, p.model.Get()), p.model.Get());
    bool changed = false;
    const auto rc = Merge(changed);
    EXPECT_FALSE(rc) << ZorRcTextUtf8(rc);
    EXPECT_TRUE(changed);
    EXPECT_EQ(ResultsOf(p.Model()).Get(), RunResults());
    EXPECT_FALSE(BackgroundTop());
}

} // namespace
