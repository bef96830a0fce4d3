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
#include "desktop/Nodes/Model/Tabs/PerformanceTab.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/KnownTraces.h"
#include "desktop/tests/OfflineRun.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/Project/ProjectFile.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "platform/System/AvailableMemory.h"
#include "testing/LeakCheck.h"
#include "testing/TestFolder.h"
#include "testing/TraceCapture.h"
#include "testing/runtime/OptimizationDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace qmde_test;

namespace {

// While it lives the program can take no more memory after its first
// `readingsWithMemory` readings: with none, no run fits; with two (before the
// grid and after it), the grid fits and the first status started with work
// to do does not.
class OptimizeNowTestNoMemory {
public:
    explicit OptimizeNowTestNoMemory(uint64_t readingsWithMemory = 0)
    {
        readings_.store(0);
        readingsWithMemory_.store(readingsWithMemory);
        system_ = zor::platform::SetMemoryProvider(&Reading);
    }
    ~OptimizeNowTestNoMemory() { zor::platform::SetMemoryProvider(system_); }
    OptimizeNowTestNoMemory(const OptimizeNowTestNoMemory&) = delete;
    OptimizeNowTestNoMemory& operator=(const OptimizeNowTestNoMemory&) = delete;

private:
    static constexpr uint64_t kPlenty = uint64_t{64} << 30;

    static zor::platform::MemoryReading Reading()
    {
        return {readings_.fetch_add(1) < readingsWithMemory_.load() ? kPlenty : 0, 0};
    }

    // The run reads the memory on its own thread.
    static inline std::atomic<uint64_t> readings_{0};
    static inline std::atomic<uint64_t> readingsWithMemory_{0};
    zor::platform::MemoryProvider system_ = nullptr;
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

    using StoredBytes = std::optional<std::vector<unsigned char>>;
    // The results' solutions, each as it is stored.
    static std::vector<StoredBytes> SolutionBytes(IQmrtAtomicResults* results)
    {
        std::vector<StoredBytes> bytes;
        const auto data = CZorPtr<IQmrtAtomicData>::Query(results);
        for (uint64_t i = 0; data && i < data->GetSolutionCount(); ++i) {
            CZorPtr<IQmrtAtomicSolution> solution;
            data->GetSolution(i, solution);
            bytes.push_back(ZorStoredBytes(solution.Get()));
        }
        return bytes;
    }
    // The model nodes of a storage's project tree, in the tree's order.
    static std::vector<CZorPtr<IQmdeNodeModel>> ModelsIn(IZorStnStorage* storage)
    {
        std::vector<CZorPtr<IQmdeNodeModel>> out;
        const CZorPtr<IZorArray> keys = QmdeModelKeys(XQmdeStorageRoot::GetProjectTop(storage).Get());
        for (uint64_t i = 0, n = keys ? keys->GetCount() : 0; i < n; ++i)
            out.push_back(QmdeNodeOf<IQmdeNodeModel>(ZorArrayGetAs<IZorStnKey>(keys.Get(), i).Get()));
        return out;
    }
    static CZorPtr<IQmrtProjectResults> StrategyResultsIn(IZorStnStorage* storage)
    {
        const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage);
        const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(XQmdeTreeNodeControl::FindModellingKey(top.Get()).Get());
        CZorPtr<IQmrtProjectResults> results;
        if (strategy)
            strategy->GetProjectResults(results);
        return results;
    }
    static CZorPtr<IQmrtAtomicResults> ResultsOf(IQmdeNodeModel* model)
    {
        CZorPtr<IQmrtAtomicResults> results;
        EXPECT_FALSE(model->GetResults(results));
        return results;
    }
    // A second model of the main model's text; its key.
    CZorPtr<IZorStnKey> AddSecondModel()
    {
        CZorPtr<IZorString> source;
        CZorPtr<IQmdeNodeSource>::Query(ZorUiExpNodeOf(p.main.Get()))->GetSourceText(source);
        const auto second = p.tree.Add(ModelProject::NewModelNode(u"Model2"), p.strategy.Get());
        p.tree.Source(u"Main2", XZorString::View(source), second.Get());
        return second;
    }
    void RunToItsEnd()
    {
        EXPECT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
        ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
        for (const auto& [caption, text] : control_->errorBoxes)
            ADD_FAILURE() << std::string(text.begin(), text.end());
    }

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
                posted.emplace_back(results, ZorStoredBytes(results.Get()));
        }
    };
    note();
    ASSERT_TRUE(run_.TickUntilTheRunEnds([&] {
        EXPECT_FALSE(ZorUiExpWriteProjectFile(Path("Project.vlm").c_str(), kQmdeFileVersion, Storage()));
        ++saves;
        for (const auto& [results, bytes] : posted) {
            if (!bytes || ZorStoredBytes(results.Get()) != bytes)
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
    const auto second = AddSecondModel();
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

// A run refused for memory computes nothing and throws nothing away: each
// model keeps the solutions it held, whatever input they were computed for,
// the strategy keeps its results, every model with work left shows the
// reason on its Performance tab (the first model when none has any), and
// the file the run's end saves holds all of that. With the change set back,
// the kept results need no computing: a run with memory for its grid alone,
// which could start nothing, makes them current.
TEST_F(OptimizeNowTest, ARefusedRunKeepsEverythingComputedAndShowsItsReason)
{
    constexpr uint64_t kTime = 2;
    constexpr uint64_t kRaisedTime = 100'000'000;
    // Small enough that the grid of two models fits.
    constexpr uint64_t kSlightlyRaisedTime = 3;
    // Readings before the grid and after it: a start with work to do finds
    // no memory.
    constexpr uint64_t kGridOnly = 2;
    CZorPtr<IZorStnKey> second;
    struct Row {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> change;
        uint64_t readingsWithMemory;
        // Per model: the refusal shows on its tab.
        std::vector<bool> reason;
        std::function<void()> setBack;
        // Whether anything is left to run once the change is set back.
        bool runAfterSettingBack;
    };
    const auto nothing = [] {};
    const auto raise = [this](uint64_t time) { return [this, time] { p.EditOptimizationTime(time); }; };
    const Row rows[] = {
        {"a complete project, unchanged, whose grid does not fit", [this] { RunToItsEnd(); }, nothing, 0, {true},
         nothing, true},
        {"a complete project, its time raised", nothing, raise(kRaisedTime), 0, {true}, raise(kTime), true},
        {"a complete model and a new one", nothing, [&] { second = AddSecondModel(); }, 0, {false, true},
         [&] { CQmdeProjectCallback::RemoveTree(Storage(), second.Get()); }, false},
        {"two complete models, their time raised, refused during the first scan",
         [&] {
             second = AddSecondModel();
             RunToItsEnd();
         },
         raise(kSlightlyRaisedTime), kGridOnly, {true, true}, raise(kTime), true},
    };
    const std::u16string saved = Path("Saved.vlm");
    control_->onSave = [&] { EXPECT_FALSE(ZorUiExpWriteProjectFile(saved.c_str(), kQmdeFileVersion, Storage())); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare();
        // The change alters no results: what is noted after it is what the
        // project held before it.
        row.change();
        const std::vector<CZorPtr<IQmdeNodeModel>> models = ModelsIn(Storage());
        ASSERT_EQ(models.size(), row.reason.size());
        std::vector<std::vector<StoredBytes>> held;
        for (const auto& model : models)
            held.push_back(SolutionBytes(ResultsOf(model.Get()).Get()));
        ASSERT_FALSE(held.front().empty());
        const CZorPtr<IQmrtProjectResults> computed = StrategyResultsIn(Storage());
        ASSERT_TRUE(computed && computed->IsComplete());
        const StoredBytes computedBytes = ZorStoredBytes(computed.Get());
        ASSERT_TRUE(computedBytes);
        {
            const ZorTraceCapture traces;
            const OptimizeNowTestNoMemory memory(row.readingsWithMemory);
            ASSERT_TRUE(callback_->OnCommand(kQmdeCmdOptimizeNow, nullptr));
            // What the run's end saves, not the save before it.
            std::filesystem::remove(std::filesystem::path(saved));
            ASSERT_TRUE(run_.TickUntilTheRunEnds()) << "the run did not end in time";
        }
        EXPECT_TRUE(control_->errorBoxes.empty());
        EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundTop(Storage())) << "the run's end merged the copy";
        EXPECT_EQ(StrategyResultsIn(Storage()).Get(), computed.Get());
        EXPECT_TRUE(callback_->CanOptimize());

        CZorPtr<IZorStnStorage> reopened;
        ASSERT_FALSE(ZorUiExpReadProjectFile(saved.c_str(), open_.factory.Get(),
                                             [](uint64_t tag) { return tag == kQmdeFileVersion; }, reopened));
        const std::vector<CZorPtr<IQmdeNodeModel>> read = ModelsIn(reopened.Get());
        ASSERT_EQ(read.size(), models.size());
        EXPECT_EQ(ZorStoredBytes(StrategyResultsIn(reopened.Get()).Get()), computedBytes);
        for (uint64_t i = 0; i < models.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(SolutionBytes(ResultsOf(models[i].Get()).Get()), held[i]);
            EXPECT_EQ(SolutionBytes(ResultsOf(read[i].Get()).Get()), held[i]);
            CZorPtr<IZorRc> shown;
            models[i]->GetResultsError(shown);
            EXPECT_EQ(QmrtIsMemoryRefusal(shown.Get()), row.reason[i]) << ZorRcTextUtf8(shown);
            const auto tab = ZorNew<CQmdeModelPerformanceCallback>(XZorUiExpTreeControl::FindNodeKey(models[i].Get()).Get());
            EXPECT_EQ(tab->GetTemplateId(), row.reason[i] ? CQmdeModelPerformanceCallback::kNotCompletedTemplateId
                                                          : CQmdeModelPerformanceCallback::kChartTemplateId);
            EXPECT_EQ(QmrtCarriesMemoryRefusal(ResultsOf(read[i].Get()).Get()), row.reason[i]);
        }
        reopened->Clear();

        row.setBack();
        EXPECT_EQ(callback_->CanOptimize(), row.runAfterSettingBack);
        if (row.runAfterSettingBack) {
            const ZorTraceCapture traces;
            const OptimizeNowTestNoMemory memory(kGridOnly);
            RunToItsEnd();
        }
        for (const auto& model : ModelsIn(Storage())) {
            CZorPtr<IZorRc> shown;
            model->GetResultsError(shown);
            EXPECT_FALSE(shown) << ZorRcTextUtf8(shown);
            EXPECT_TRUE(model->AreResultsCurrent(0, nullptr));
        }
        EXPECT_EQ(SolutionBytes(ResultsOf(models.front().Get()).Get()), held.front());
        EXPECT_TRUE(Strategy()->AreResultsCurrent(0, true, nullptr));
        EXPECT_FALSE(callback_->CanOptimize());
    }
}

} // namespace
