// "Optimize Now" on a small offline project run by the real runtime: a
// linear model over self-test price tables, driven tick by tick on the
// window layer's manual clock until the results are current.
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Object.h"
#include "core/common/System/Times/Date.h"
#include "desktop/Application/Application.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/OpenModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/OptimizationDriver.h"
#include "testing/runtime/SelfTestPrices.h"
#include "testing/runtime/SelfTestSupport.h"
#include "testing/runtime/TestTime.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace qmde_test;
namespace uitest = zor::platform::ui::testing;

namespace {

// Only a run that hangs takes this long.
constexpr auto kRunDeadline = std::chrono::seconds(120);
constexpr int64_t kReleasedProcessesTimeout = 30000000;

class OptimizeNowTest : public ZorTestFolder<ZorLeakChecked<SeriesLockMade>> {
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

        control_->saveAnswer = true;
    }
    ~OptimizeNowTest() override
    {
        callback_.Reset();
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout));
        // The runs read the program's settings, whose cache is no object of
        // the test's.
        ZorDbCsvReleaseStdConfiguration();
    }

    IZorStnStorage* Storage() { return open_.Storage(); }
    CZorPtr<IQmdeNodeModelling> Strategy()
    {
        return CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(p.strategy.Get()));
    }
    // The results the background copy holds: its fresh input carries them
    // to the process.
    std::vector<CZorPtr<IZorBase>> CopiedResults()
    {
        std::vector<CZorPtr<IZorBase>> out;
        const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetBackgroundTop(Storage());
        if (!top)
            return out;
        CZorPtr<IZorArray> keys;
        XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, top.Get(), keys);
        for (uint64_t i = 0, n = keys ? keys->GetCount() : 0; i < n; ++i) {
            CZorPtr<IZorBase> key;
            keys->Get(key, i);
            CZorPtr<IQmrtAtomicResults> results;
            const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(CZorPtr<IZorStnKey>::Query(key).Get()));
            if (model && !model->GetResults(results) && results)
                out.emplace_back(results.Get());
        }
        const auto strategy = CZorPtr<IQmdeNodeModelling>::Query(
            ZorUiExpNodeOf(XQmdeTreeNodeControl::FindModellingKey(top.Get()).Get()));
        CZorPtr<IQmrtProjectResults> projectResults;
        if (strategy)
            strategy->GetProjectResults(projectResults);
        if (projectResults)
            out.emplace_back(projectResults.Get());
        return out;
    }
    static uint64_t Overlay(IZorStnKey* key) { return ZorUiExpNodeOf(key)->GetOverlayImage(0); }
    // Ticks as the main window's timer does until the run ends; false when
    // the deadline passed first.
    bool TickUntilTheRunEnds(const std::function<void()>& everyTick = {})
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
            if (everyTick)
                everyTick();
        }
        return true;
    }

    OpenModelProject open_;
    ModelProject& p = open_.p;
    const CZorPtr<CCallbackControlRecorder>& control_ = open_.control;
    CZorPtr<CQmdeProjectCallback>& callback_ = open_.callback;
    // 2012-03-01 12:00 UTC, after the model's history and before its points
    // are due; in place of the project's own clock.
    const ZorScopedClock clock_{QmrtTestTime(2012, 3, 1, 12)};
};

TEST_F(OptimizeNowTest, ARunEndsWithCurrentResultsInTheProjectTree)
{
    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    ASSERT_TRUE(callback_->HoldsRunProcess());
    EXPECT_EQ(control_->progressBars, std::vector<bool>{true});
    CZorPtr<IZorString> caption;
    callback_->GetProgressCaption(caption);
    EXPECT_EQ(XZorString::View(caption), u"Optimization Progress:");
    EXPECT_EQ(Overlay(p.model.Get()), CQmdeNodeModel::kRunningOverlay);
    EXPECT_EQ(Overlay(p.strategy.Get()), CQmdeNodeModelling::kRunningOverlay);
    EXPECT_FALSE(p.Model()->AreResultsCurrent(0, nullptr)) << "nothing computed yet";

    ASSERT_TRUE(TickUntilTheRunEnds()) << "the run did not end in time";
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
    bool due = true;
    EXPECT_TRUE(p.Model()->AreResultsCurrent(0, &due));
    EXPECT_FALSE(due);
    EXPECT_EQ(Overlay(p.model.Get()), CQmdeNodeModel::kResultsValidOverlay);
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

// Results handed to the process are never changed afterwards, neither by
// the process building its next results nor by the desktop, even with the
// project file written on every tick.
TEST_F(OptimizeNowTest, PostedResultsKeepTheirBytesWhileTheProjectIsSavedEveryTick)
{
    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(callback_->HoldsRunProcess());
    std::vector<std::pair<CZorPtr<IZorBase>, std::optional<std::vector<unsigned char>>>> posted;
    uint64_t changed = 0;
    uint64_t saves = 0;
    const auto note = [&] {
        for (const auto& results : CopiedResults()) {
            const auto known = [&](const auto& entry) { return entry.first.Get() == results.Get(); };
            if (std::none_of(posted.begin(), posted.end(), known))
                posted.emplace_back(results, QmrtStoredBytes(results.Get()));
        }
    };
    note();
    ASSERT_TRUE(TickUntilTheRunEnds([&] {
        EXPECT_FALSE(ZorUiExpWriteProjectFile(Path("Project.vlm").c_str(), kQmdeFileVersion, Storage()));
        ++saves;
        for (const auto& [results, bytes] : posted) {
            if (!bytes || QmrtStoredBytes(results.Get()) != bytes)
                ++changed;
        }
        note();
    }));
    EXPECT_GE(posted.size(), 3u) << "model and project results were posted";
    EXPECT_GT(saves, posted.size());
    EXPECT_EQ(changed, 0u);
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
}

} // namespace
