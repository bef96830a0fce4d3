#include "core/common/ReturnCode/ErrorIds.h"
#include "desktop/MainTree/Background/BackgroungProject.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/tests/BackgroundProject.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

using namespace qmde_test;

namespace {

class BackgroundMergeTest : public BackgroundProjectTest {
protected:
    // A copy whose model and strategy hold what a run in the mode sent.
    void RunOnCopy(uint8_t mode = 0)
    {
        p.Store(p.RunResults(0));
        copy_ = Copy();
        runResults_ = p.RunResults(mode);
        ModelUnder(copy_.Get())->SwapResults(static_cast<IQmrtAtomicResults*>(runResults_.Get()), nullptr);
        projectResults_ = ProjectRunResults(copy_.Get(), mode);
        StrategyUnder(copy_.Get())->SwapProjectResults(projectResults_.Get(), nullptr);
    }
    CZorPtr<IZorRc> Merge(bool& changed, uint8_t* mode = nullptr)
    {
        XQmdeBackgroungProject merge(callback_.Get());
        auto rc = merge.Merge();
        changed = merge.Changed;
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
    EXPECT_FALSE(Merge(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(ResultsOf(p.Model()).Get(), RunResults());
    EXPECT_EQ(ProjectResultsOf(p.project.Get()).Get(), projectResults_.Get());
    EXPECT_FALSE(BackgroundTop());
    EXPECT_TRUE(copy_->IsDetached());
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));

    ZorTraceCapture traces;
    const uint64_t keys = Storage()->GetKeyCount();
    EXPECT_TRUE(FailedWith(Merge(changed), XQmdeBackgroungProject::kNoBackgroundTopSite, ZorErrBadData, 0));
    EXPECT_EQ(ResultsOf(p.Model()).Get(), RunResults()) << "a second merge changes nothing";
    EXPECT_EQ(Storage()->GetKeyCount(), keys);
}

TEST_F(BackgroundMergeTest, AnEditedSourceIsCarriedAndReportedAsAChange)
{
    RunOnCopy();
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
    StrategyUnder(p.project.Get())->SwapProjectResults(ProjectRunResults(p.project.Get(), 0).Get(), nullptr);
    ModelUnder(copy_.Get())->SwapResults(nullptr, nullptr);
    StrategyUnder(copy_.Get())->SwapProjectResults(nullptr, nullptr);
    bool changed = true;
    EXPECT_FALSE(Merge(changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(ResultsOf(p.Model()).Get(), held.Get()) << "a model without results leaves the project's as they were";
    EXPECT_FALSE(ProjectResultsOf(p.project.Get())) << "a strategy without results leaves none";
}

TEST_F(BackgroundMergeTest, InputsAreBuiltInTheModeOfTheProjectResults)
{
    ZorTraceCapture traces;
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
    ASSERT_TRUE(XZorUiExpTreeControl::Unlink(p.strategy.Get(), false, unlinked));
    bool changed = false;
    EXPECT_TRUE(FailedWith(Merge(changed), XQmdeBackgroungProject::kNoStrategyKeySite, ZorErrBadData, 0));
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
