// "Optimize Now" on a small offline project run by the real runtime: a
// linear model over self-test price tables, driven tick by tick on the
// window layer's manual clock until the results are current.
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/Object/Object.h"
#include "desktop/Application/Application.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/ModelNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/KnownTraces.h"
#include "desktop/tests/OfflineRun.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "platform/System/AvailableMemory.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/OptimizationDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace qmde_test;

namespace {

// While it lives the program can take no more memory: no run fits.
class OptimizeNowTestNoMemory {
public:
    OptimizeNowTestNoMemory() : system_(zor::platform::SetMemoryProvider(&Reading)) {}
    ~OptimizeNowTestNoMemory() { zor::platform::SetMemoryProvider(system_); }
    OptimizeNowTestNoMemory(const OptimizeNowTestNoMemory&) = delete;
    OptimizeNowTestNoMemory& operator=(const OptimizeNowTestNoMemory&) = delete;

private:
    static zor::platform::MemoryReading Reading() { return {0, 0}; }

    zor::platform::MemoryProvider system_;
};

class OptimizeNowTest : public ZorTestFolder<ZorLeakChecked<SeriesLockMade>> {
protected:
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
        const CZorPtr<IZorArray> keys = QmdeModelKeys(top.Get());
        for (uint64_t i = 0, n = keys ? keys->GetCount() : 0; i < n; ++i) {
            CZorPtr<IQmrtAtomicResults> results;
            const auto model = QmdeNodeOf<IQmdeNodeModel>(ZorArrayGetAs<IZorStnKey>(keys.Get(), i).Get());
            if (model && !model->GetResults(results) && results)
                out.emplace_back(results.Get());
        }
        const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(XQmdeTreeNodeControl::FindModellingKey(top.Get()).Get());
        CZorPtr<IQmrtProjectResults> projectResults;
        if (strategy)
            strategy->GetProjectResults(projectResults);
        if (projectResults)
            out.emplace_back(projectResults.Get());
        return out;
    }
    static uint64_t Overlay(IZorStnKey* key) { return ZorUiExpNodeOf(key)->GetOverlayImage(0); }

    OpenModelProject open_;
    ModelProject& p = open_.p;
    const CZorPtr<CCallbackControlRecorder>& control_ = open_.control;
    CZorPtr<CQmdeProjectCallback>& callback_ = open_.callback;
    OfflineRun run_{open_};
};

TEST_F(OptimizeNowTest, ARunEndsWithCurrentResultsInTheProjectTree)
{
    ASSERT_TRUE(callback_->CanOptimize());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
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

    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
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
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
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
    ASSERT_TRUE(run_.TickUntilTheRunEnds([&] {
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

// A run that fits in no memory is refused for each model it would have
// started and ends by itself; the refusals leave "Optimize Now" enabled, and
// the next run, which fits, leaves none of them.
TEST_F(OptimizeNowTest, ARefusedRunShowsOnEveryModelUntilARunFits)
{
    // A second model of the same text.
    CZorPtr<IZorString> source;
    CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(p.main.Get()))->GetSourceText(source);
    const auto second = p.tree.Add(ModelProject::NewModelNode(u"Model2"), p.strategy.Get());
    p.tree.Source(u"Main2", XZorString::View(source), second.Get());
    const CZorPtr<IQmdeNodeModel> models[] = {p.Model(), QmdeNodeOf<IQmdeNodeModel>(second.Get())};
    const auto refused = [](const CZorPtr<IQmdeNodeModel>& model) {
        CZorPtr<IZorRc> error;
        model->GetResultsError(error);
        return QmrtIsMemoryRefusal(error.Get());
    };
    {
        // The process traces the grid it cannot lay out.
        const ZorTraceCapture traces;
        const OptimizeNowTestNoMemory noMemory;
        EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
        ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
        ExpectTracesOnlyFrom(traces, {u"OptimizationProcedure.cpp"});
    }
    for (const auto& model : models)
        EXPECT_TRUE(refused(model));
    EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage())) << "the run's end merged the copy";
    EXPECT_TRUE(callback_->CanOptimize());

    {
        // The refusals hold one solution each, not the run's count, which
        // the process traces as it lays the models out afresh.
        const ZorTraceCapture traces;
        EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
        ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
        ExpectTracesOnlyFrom(traces, {u"SolutionOptimStatus.cpp"});
    }
    for (const auto& model : models) {
        EXPECT_FALSE(refused(model));
        EXPECT_TRUE(model->AreResultsCurrent(0, nullptr));
    }
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
    EXPECT_FALSE(callback_->CanOptimize());
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
}


// A run refused over complete results changes no solution: the project
// keeps the strategy's results computed from them, the first model shows
// the refusal and "Optimize Now" stays enabled until a run that fits drops
// it again.
TEST_F(OptimizeNowTest, ARefusalOverCompleteResultsKeepsTheStrategysResults)
{
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
    CZorPtr<IQmrtProjectResults> computed;
    Strategy()->GetProjectResults(computed);
    ASSERT_TRUE(computed && computed->IsComplete());
    ASSERT_FALSE(callback_->CanOptimize());
    CZorPtr<IQmrtAtomicResults> solutions;
    ASSERT_FALSE(p.Model()->GetResults(solutions));

    {
        // The process traces the grid it cannot lay out.
        const ZorTraceCapture traces;
        const OptimizeNowTestNoMemory noMemory;
        EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
        ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
        ExpectTracesOnlyFrom(traces, {u"OptimizationProcedure.cpp"});
    }
    CZorPtr<IZorRc> error;
    p.Model()->GetResultsError(error);
    EXPECT_TRUE(QmrtIsMemoryRefusal(error.Get()));
    CZorPtr<IQmrtAtomicResults> refused;
    ASSERT_FALSE(p.Model()->GetResults(refused));
    // The copy the run worked on read the solutions from the project's
    // bytes: they are the same solutions, not the same objects.
    const auto solutionBytes = [](IQmrtAtomicResults* results) {
        std::vector<std::optional<std::vector<unsigned char>>> bytes;
        const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
        for (uint64_t i = 0; data && i < data->GetSolutionCount(); ++i) {
            CZorPtr<IQmrtAtomicSolution> solution;
            data->GetSolution(i, solution);
            bytes.push_back(QmrtStoredBytes(solution.Get()));
        }
        return bytes;
    };
    EXPECT_EQ(solutionBytes(refused.Get()), solutionBytes(solutions.Get()));
    EXPECT_FALSE(solutionBytes(solutions.Get()).empty());
    CZorPtr<IQmrtProjectResults> kept;
    Strategy()->GetProjectResults(kept);
    EXPECT_EQ(kept.Get(), computed.Get());
    EXPECT_TRUE(callback_->CanOptimize());

    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
    ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
    p.Model()->GetResultsError(error);
    EXPECT_FALSE(error) << ZorRcTextUtf8(error);
    EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
    EXPECT_FALSE(callback_->CanOptimize());
    for (const auto& [caption, text] : control_->errorBoxes)
        ADD_FAILURE() << std::string(text.begin(), text.end());
}

} // namespace
