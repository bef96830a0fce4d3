// "Optimize Now" on a small offline project run by the real runtime: a
// linear model over self-test price tables, driven tick by tick on the
// window layer's manual clock until the results are current.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Object.h"
#include "core/common/System/Times/Date.h"
#include "desktop/Application/ClassFactory.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "explorer/MainWindow/CommandIds.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/LeakCheck.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace qmde_test;
namespace uitest = zor::platform::ui::testing;

namespace {

// Only a run that hangs takes this long.
constexpr auto kRunDeadline = std::chrono::seconds(120);
constexpr int64_t kReleasedProcessesTimeout = 30000000;

class OptimizeNowTest : public ZorLeakChecked<SeriesLockMade> {
protected:
    OptimizeNowTest()
    {
        std::filesystem::remove_all(QmrtTestSelfTestFolder());
        EXPECT_FALSE(QmrtSaveCoreSize(2));
        QmrtSelfTestPrices prices;
        prices.symbols = {u"AAA", u"BBB"};
        prices.first = {2009, 1, 5};
        prices.last = {2012, 6, 29};
        CZorPtr<IQmxxInterface> environment;
        QmxxCreateInterface(environment);
        EXPECT_FALSE(QmrtWriteSelfTestPrices(*environment, prices));

        QmrtLinearModel model;
        model.symbols = prices.symbols;
        model.start = {2010, 1, 4};
        model.end = {2011, 12, 30};
        model.scale = 2.0;
        p.EditSource(p.main.Get(), QmrtLinearModelText(model));
        // The smallest run that still walks every step: two solutions.
        p.EditStrategy({.optimizationTime = 2, .seed = 7});

        EXPECT_FALSE(XQmdeStorageRoot::Init(Storage()));
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(Storage())->SetObject(p.project.Get()));
        QmdeBuildClassFactory(factory_);
        control_->saveAnswer = true;
        callback_ = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()), nullptr,
                                                 Storage(), factory_.Get());
    }
    ~OptimizeNowTest() override
    {
        callback_.Reset();
        ZorDbCsvReleaseStdConfiguration();
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
    }

    IZorStnStorage* Storage() { return p.tree.Storage(); }
    CZorPtr<IQmdeNodeModelling> Strategy()
    {
        return CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(p.strategy.Get()));
    }
    // Ticks as the main window's timer does until the run ends; false when
    // the deadline passed first.
    bool TickUntilTheRunEnds()
    {
        const auto deadline = std::chrono::steady_clock::now() + kRunDeadline;
        while (callback_->HoldsRunProcess()) {
            if (std::chrono::steady_clock::now() > deadline) {
                callback_->StopRun();
                return false;
            }
            uitest::AdvanceClock(73);
            (void)callback_->OnCommand(ZorUiExpCmdTimerTick, nullptr);
            uitest::RunUntilIdle();
        }
        return true;
    }

    // 2012-03-01 12:00 UTC, after the model's history and before its points
    // are due.
    const ZorScopedClock clock_{QmrtTestTime(2012, 3, 1, 12)};
    const CZorPtr<CCallbackControlRecorder> control_ = ZorNew<CCallbackControlRecorder>();
    CZorPtr<IZorIntegerMap> factory_;
    ModelProject p;
    CZorPtr<CQmdeProjectCallback> callback_;
};

TEST_F(OptimizeNowTest, ARunEndsWithCurrentResultsInTheProjectTree)
{
    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    ASSERT_TRUE(callback_->HoldsRunProcess());
    EXPECT_EQ(control_->progressBars, std::vector<bool>{true});
    EXPECT_FALSE(p.Model()->AreResultsCurrent(0, nullptr)) << "nothing computed yet";

    ASSERT_TRUE(TickUntilTheRunEnds()) << "the run did not end in time";
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    bool due = true;
    EXPECT_TRUE(p.Model()->AreResultsCurrent(0, &due));
    EXPECT_FALSE(due);
    EXPECT_EQ(CZorPtr<IZorUiExpTreeNode>::Query(ZorUiExpNodeOf(p.model.Get()))->GetOverlayImage(0),
              CQmdeNodeModel::kResultsValidOverlay);
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
    CZorPtr<IQmrtProjectResults> results;
    Strategy()->GetProjectResults(results);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->IsComplete());
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage())) << "the merge removed the copy";
    EXPECT_FALSE(callback_->CanOptimize());
    EXPECT_EQ(control_->progressBars, (std::vector<bool>{true, false}));
    EXPECT_EQ(callback_->GetProgress(), 0.0);
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
}

} // namespace
