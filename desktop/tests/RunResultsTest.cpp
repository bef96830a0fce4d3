// Results messages of a running optimization against a scripted process:
// where the results go, when the run is stopped, what is posted back and
// when the project is saved.
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/ModelInput.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/OpenModelProject.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/StrategyModels.h"
#include "explorer/MainWindow/CommandIds.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "testing/LeakCheck.h"
#include "testing/ui/UiTesting.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace qmde_test;
namespace uitest = zor::platform::ui::testing;

namespace {

class RunResultsTest : public ZorLeakChecked<SeriesLockMade> {
protected:
    RunResultsTest() { control_->saveAnswer = true; }

    IZorStnStorage* Storage() { return open_.Storage(); }
    bool Tick() { return open_.Tick(); }
    // A run as "Optimize Now" leaves it: a fresh background copy and the
    // process holding its input.
    void StartRun()
    {
        CZorPtr<IZorRc> rc;
        input_ = callback_->BuildProjectInput(2, 0, &rc);
        ASSERT_TRUE(input_);
        ASSERT_FALSE(rc);
        callback_->SetRunProcess(process_.Get());
    }
    // The input the process holds: the last one posted back, else the one
    // the run started with.
    CZorPtr<IQmrtProjectInput> HeldInput()
    {
        return process_->posted.empty() ? input_ : CZorPtr<IQmrtProjectInput>::Query(process_->posted.back().Get());
    }
    // What the process posts for a model it cannot start for memory: a copy
    // of the results the held input carries for it, sharing their
    // solutions, or results of its own without any, with the refusal set.
    CZorPtr<IQmrtAtomicData> Refusal(uint64_t model)
    {
        const auto error = QmrtRuntimeErrorNew(ZOR_SITE("RunResultsTest.cpp:Refusal"), kQmrtErrSolutionsExceedMemory,
                                               u"Solutions per model asked for: 2");
        CZorPtr<IQmrtAtomicData> refusal;
        if (const auto previous = QmrtPreviousAtomicData(QmrtModelInput(HeldInput().Get(), model).Get()))
            previous->Copy(refusal);
        else
            refusal.Assign(static_cast<IQmrtAtomicData*>(
                CQmrtAtomicData::NewRefused(HeldInput().Get(), model, error.Get()).Get()));
        refusal->SetError(error.Get());
        return refusal;
    }
    // Project results holding no cycle yet, of the project tree's input, as
    // the process posts them while the strategy is combined.
    CZorPtr<CQmrtProjectData> IncompleteProjectResults()
    {
        return ZorNew<CQmrtProjectData>(2, false, ProjectIdentity().Get(), XZorString::Of(u"Strategy1").Get());
    }
    void SetStrategyResults(IZorBase* results)
    {
        CZorPtr<IQmdeNodeModelling>::Query(ZorUiExpNodeOf(p.strategy.Get()))->SwapProjectResults(results, nullptr);
    }
    void Send(IZorBase* message, bool finished = false)
    {
        process_->steps.push_back({CZorPtr<IZorBase>(message), finished});
        EXPECT_TRUE(Tick());
    }
    void SendModelResults(const CZorPtr<CQmrtAtomicData>& results)
    {
        Send(static_cast<IQmrtAtomicResults*>(results.Get()));
    }

    CZorPtr<IZorStnKey> BackgroundTop() { return XQmdeStorageRoot::GetBackgroundTop(Storage()); }
    static CZorPtr<IZorStnKey> ModelKeyUnder(IZorStnKey* top, uint64_t i)
    {
        CZorPtr<IZorArray> keys;
        XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, top, keys);
        CZorPtr<IZorBase> key;
        if (keys && i < keys->GetCount())
            keys->Get(key, i);
        return CZorPtr<IZorStnKey>::Query(key);
    }
    static CZorPtr<IQmrtAtomicResults> ModelResultsUnder(IZorStnKey* top, uint64_t i = 0)
    {
        const auto model = CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(ModelKeyUnder(top, i).Get()));
        CZorPtr<IQmrtAtomicResults> results;
        if (model) {
            EXPECT_FALSE(model->GetResults(results));
        }
        return results;
    }
    static CZorPtr<IQmrtProjectResults> ProjectResultsUnder(IZorStnKey* top)
    {
        const auto strategy = CZorPtr<IQmdeNodeModelling>::Query(
            ZorUiExpNodeOf(XQmdeTreeNodeControl::FindModellingKey(top).Get()));
        CZorPtr<IQmrtProjectResults> results;
        if (strategy)
            strategy->GetProjectResults(results);
        return results;
    }
    CZorPtr<IZorBlockInteger> ProjectIdentity()
    {
        CZorPtr<IQmrtProjectInput> input;
        EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(p.project.Get(), 0, input));
        CZorPtr<IZorBlockInteger> identity;
        if (input)
            input->GetIdentity(identity);
        return identity;
    }
    // Complete project results computed from the project tree's input.
    CZorPtr<CQmrtProjectData> CompleteProjectResults()
    {
        return CompleteResults(ProjectIdentity().Get(), false, u"Strategy1");
    }
    // A second model with a source of its own, below the strategy.
    CZorPtr<IZorStnKey> AddModel()
    {
        const auto key = p.tree.Add(ModelProject::NewModelNode(u"Model2"), p.strategy.Get());
        other_ = p.tree.Source(u"Main2", u"y = 1;\r\n", key.Get());
        return key;
    }

    const CZorPtr<CScriptedRunProcess> process_ = ZorNew<CScriptedRunProcess>();
    OpenModelProject open_;
    ModelProject& p = open_.p;
    const CZorPtr<CCallbackControlRecorder>& control_ = open_.control;
    CZorPtr<CQmdeProjectCallback>& callback_ = open_.callback;
    CZorPtr<IZorStnKey> other_;
    CZorPtr<IQmrtProjectInput> input_;
};

TEST_F(RunResultsTest, ModelResultsGoIntoAFreshCopyAndItsInputIsPostedBack)
{
    AddModel();
    StartRun();
    const auto first = BackgroundTop();
    const auto otherResults = p.RunResults(0);
    // Results of the second model, as an earlier message left them.
    CZorPtr<IQmdeNodeModel>::Query(ZorUiExpNodeOf(ModelKeyUnder(first.Get(), 1).Get()))
        ->SwapResults(static_cast<IQmrtAtomicResults*>(otherResults.Get()), nullptr);
    p.EditSource(other_.Get(), u"y = 2;\r\n");

    const auto results = p.RunResults(0);
    SendModelResults(results);
    const auto copy = BackgroundTop();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), first.Get()) << "the copy is made afresh";
    EXPECT_EQ(ModelResultsUnder(copy.Get()).Get(), static_cast<IQmrtAtomicResults*>(results.Get()));
    EXPECT_FALSE(ModelResultsUnder(copy.Get(), 1)) << "the edited model's results are not carried";
    EXPECT_FALSE(ModelResultsUnder(p.project.Get())) << "the project tree waits for the merge";
    ASSERT_EQ(process_->posted.size(), 1u);
    const auto posted = CZorPtr<IQmrtProjectInput>::Query(process_->posted[0].Get());
    ASSERT_TRUE(posted);
    CZorPtr<IZorArray> inputs;
    posted->GetAtomicInputs(inputs);
    CZorPtr<IZorBase> element;
    inputs->Get(element, 0);
    CZorPtr<IQmrtAtomicResults> carried;
    CZorPtr<IQmrtAtomicInput>::Query(element)->GetPreviousResults(carried);
    EXPECT_EQ(carried.Get(), static_cast<IQmrtAtomicResults*>(results.Get())) << "the runtime builds on them";
    EXPECT_EQ(process_->stops, 0);
    EXPECT_EQ(control_->saves, 0);
    EXPECT_TRUE(control_->errorBoxes.empty());
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
}

TEST_F(RunResultsTest, ModelResultsThatNoLongerFitTheProjectStopTheRunSilently)
{
    struct Case {
        const char* name;
        bool traced; // a copy or an input that cannot be had is unexpected
        std::function<void()> edit;
    };
    // The circle comes last: no later run could start.
    const Case cases[] = {
        {"the results' own model was edited", false, [this] { p.EditSource(p.main.Get(), u"x = 2;\r\n"); }},
        {"no background copy", true,
         [this] {
             CQmdeProjectCallback::RemoveTree(Storage(), BackgroundTop().Get());
             EXPECT_FALSE(XQmdeStorageRoot::GetBackgroundRootKey(Storage())->SetObject(nullptr));
         }},
        {"another model's sources run in a circle", true,
         [this] {
             const auto key = AddModel();
             p.tree.Add(ZorNew<CQmdeNodeLink>(nullptr, key.Get()), key.Get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = p.RunResults(0);
        StartRun();
        c.edit();
        process_->stops = 0;
        process_->posted.clear();
        ZorTraceCapture traces;
        SendModelResults(results);
        EXPECT_EQ(traces.Count() != 0, c.traced);
        EXPECT_EQ(process_->stops, 1);
        EXPECT_TRUE(process_->posted.empty());
        EXPECT_TRUE(control_->errorBoxes.empty());
        EXPECT_EQ(control_->saves, 0);
        EXPECT_TRUE(Tick()) << "the stopped run ends on the next tick";
        EXPECT_FALSE(callback_->HoldsRunProcess());
    }
}

TEST_F(RunResultsTest, ModelResultsSaveTheProjectOnlyOnce36SecondsHavePassed)
{
    StartRun();
    uitest::AdvanceClock(35000);
    SendModelResults(p.RunResults(0));
    EXPECT_EQ(control_->saves, 0);

    CZorPtr<IZorStnKey> copyAtSave;
    control_->onSave = [&] { copyAtSave = BackgroundTop(); };
    const auto before = BackgroundTop();
    uitest::AdvanceClock(1000);
    SendModelResults(p.RunResults(0));
    EXPECT_EQ(control_->saves, 1);
    EXPECT_EQ(copyAtSave.Get(), before.Get()) << "saved before the fresh copy is made";
    EXPECT_NE(BackgroundTop().Get(), before.Get());

    // The save renewed the time.
    uitest::AdvanceClock(35999);
    SendModelResults(p.RunResults(0));
    EXPECT_EQ(control_->saves, 1);
    EXPECT_EQ(process_->posted.size(), 3u);
}

// A model's failure ends the run at once: the copy is merged, where the
// model node shows the error, and the process is stopped. A refusal for
// memory may be the first of several the process posts before it ends by
// itself: it is not stopped, and the merge waits for the end.
TEST_F(RunResultsTest, AFailedModelStopsTheRunAndARefusalIsMergedWhenTheRunEnds)
{
    struct Case {
        const char* name;
        CZorPtr<IZorRc> error;
        bool stops;
    };
    const Case cases[] = {
        {"a failure of the model", ZorRcNew(0x1234, 0xCA4DE3), true},
        {"a compile error", ZorRcNew(0x1235, ZorErrAccCompile, ZorAccErrorCode::kUnknownOperator), true},
        {"an evaluation error", ZorRcNew(0x1236, ZorErrAcEvaluation, ZorAccErrorCode::kIndexOutOfRange), true},
        {"a runtime error under the refusal's error id", QmrtRuntimeErrorNew(0x1237, kQmrtErrNotEnoughHistory), true},
        {"a refusal for memory", QmrtRuntimeErrorNew(0x1238, kQmrtErrSolutionsExceedMemory), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun();
        process_->stops = 0;
        process_->finished = false;
        const int saves = control_->saves;
        const auto held = ModelResultsUnder(p.project.Get());
        const auto results = p.RunResults(0);
        results->SetError(c.error.Get());
        SendModelResults(results);
        EXPECT_EQ(process_->stops, c.stops ? 1 : 0);
        EXPECT_EQ(BackgroundTop().IsNull(), c.stops) << "the merge removes the copy";
        EXPECT_EQ(control_->saves - saves, c.stops ? 1 : 0);
        process_->finished = true;
        EXPECT_TRUE(Tick());
        EXPECT_FALSE(callback_->HoldsRunProcess());
        const auto merged = ModelResultsUnder(p.project.Get());
        if (c.stops) {
            EXPECT_EQ(merged.Get(), static_cast<IQmrtAtomicResults*>(results.Get()));
        } else {
            // A refusal computed nothing: the model keeps what it held.
            ASSERT_TRUE(held);
            EXPECT_TRUE(QmrtHoldEqualSolutions(merged.Get(), held.Get()));
            CZorPtr<IZorRc> error;
            merged->GetError(error);
            EXPECT_EQ(error.Get(), c.error.Get());
        }
        EXPECT_FALSE(BackgroundTop());
        EXPECT_EQ(control_->saves - saves, 1);
        EXPECT_TRUE(process_->posted.empty());
        EXPECT_TRUE(control_->errorBoxes.empty()) << "the model node shows the error";
    }
}

// The process refuses every model it cannot start, one message each, and
// then ends the run by itself.
TEST_F(RunResultsTest, RefusalsOfSeveralModelsAllReachTheProjectTreeOnceTheRunEnds)
{
    AddModel();
    const auto stored = p.RunResults(0);
    p.Store(stored);
    StartRun();
    // A copy of the first model's results, and results of its own for the
    // second, which has none.
    const auto first = Refusal(0);
    const auto second = Refusal(1);
    Send(first.Get());
    EXPECT_NE(ModelResultsUnder(p.project.Get()).Get(), CZorPtr<IQmrtAtomicResults>::Query(first.Get()).Get())
        << "the project tree waits for the run's end";
    Send(second.Get(), true);
    EXPECT_EQ(process_->stops, 0);
    EXPECT_TRUE(process_->posted.empty()) << "a refusal is answered with no input";
    EXPECT_EQ(control_->saves, 0);
    EXPECT_TRUE(callback_->HoldsRunProcess());

    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsRunProcess());
    EXPECT_EQ(control_->progressBars, std::vector<bool>{false}) << "the tick that ends the run hides the bar";
    // The first keeps its solutions with the reason, the second, which
    // held none, the refusal's record.
    const auto kept = ModelResultsUnder(p.project.Get(), 0);
    EXPECT_TRUE(QmrtHoldEqualSolutions(kept.Get(), stored.Get()));
    EXPECT_TRUE(QmrtCarriesMemoryRefusal(kept.Get()));
    EXPECT_EQ(ModelResultsUnder(p.project.Get(), 1).Get(), CZorPtr<IQmrtAtomicResults>::Query(second.Get()).Get());
    EXPECT_FALSE(BackgroundTop());
    EXPECT_EQ(control_->saves, 1);
    EXPECT_TRUE(control_->errorBoxes.empty());
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
}

// The strategy's results in the copy were computed from the model's
// solutions: model results that hold the very same solutions keep them,
// whatever error they carry, and new solutions drop them. The copy holds
// such results when a run was stopped while the strategy was combined: the
// next run's copy carries them.
TEST_F(RunResultsTest, TheStrategysResultsStayWhileTheModelsSolutionsStay)
{
    struct Case {
        const char* name;
        std::function<CZorPtr<IZorBase>()> message;
        bool kept;
        // The run's end merges the copy into the project tree.
        bool merged;
    };
    const Case cases[] = {
        {"a refusal over the model's results", [this] { return CZorPtr<IZorBase>(Refusal(0).Get()); }, true, true},
        {"the same results with no error, for a run with nothing to do",
         [this] {
             CZorPtr<IQmrtAtomicData> same;
             QmrtPreviousAtomicData(QmrtModelInput(HeldInput().Get(), 0).Get())->CopyForNewRun(same);
             return CZorPtr<IZorBase>(same.Get());
         },
         true, false},
        {"results with new solutions", [this] { return CZorPtr<IZorBase>(p.RunResults(0)->AsBase()); }, false,
         false},
    };
    p.Store(p.RunResults(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRun();
        process_->stops = 0;
        const auto cycles = IncompleteProjectResults();
        Send(static_cast<IQmrtProjectResults*>(cycles.Get()));
        callback_->StopRun();
        EXPECT_TRUE(Tick());
        ASSERT_FALSE(callback_->HoldsRunProcess());
        StartRun();
        process_->stops = 0;
        process_->posted.clear();
        const CZorPtr<IQmrtAtomicData> held = QmrtPreviousAtomicData(QmrtModelInput(HeldInput().Get(), 0).Get());
        ASSERT_TRUE(held);
        EXPECT_EQ(CZorPtr<IQmrtAtomicResults>::Query(held.Get()).Get(), ModelResultsUnder(BackgroundTop().Get()).Get())
            << "the input carries the copy's own results";
        Send(c.message().Get());
        const auto kept = ProjectResultsUnder(BackgroundTop().Get());
        EXPECT_EQ(kept.Get() == static_cast<IQmrtProjectResults*>(cycles.Get()), c.kept);
        EXPECT_EQ(kept.IsNull(), !c.kept);
        // Each row's run ends before the next one starts.
        process_->finished = true;
        EXPECT_TRUE(Tick());
        process_->finished = false;
        EXPECT_FALSE(callback_->HoldsRunProcess());
        EXPECT_EQ(BackgroundTop().IsNull(), c.merged);
        const auto after = ProjectResultsUnder(c.merged ? p.project.Get() : BackgroundTop().Get());
        EXPECT_EQ(after.Get() == static_cast<IQmrtProjectResults*>(cycles.Get()), c.kept);
    }
}

// What the model's results make of "Optimize Now", "Calculate Broker
// Instructions" and the tree's icons, with the strategy's results complete.
TEST_F(RunResultsTest, ResultsThatCarryARefusalLeaveOptimizeNowEnabled)
{
    const auto complete = p.RunResults(0);
    const auto withError = [&](CZorPtr<IZorRc> error) {
        CZorPtr<IQmrtAtomicData> copy;
        complete->Copy(copy);
        copy->SetError(error.Get());
        return copy;
    };
    const auto refused = withError(QmrtRuntimeErrorNew(0x1239, kQmrtErrSolutionsExceedMemory));
    CZorPtr<IQmrtAtomicData> dropped;
    refused->CopyForNewRun(dropped);
    struct Case {
        const char* name;
        CZorPtr<IZorBase> results;
        bool optimize;
        uint64_t modelOverlay;
        uint64_t strategyOverlay;
    };
    const Case cases[] = {
        {"complete results", CZorPtr<IZorBase>(complete->AsBase()), false, CQmdeNodeModel::kResultsValidOverlay, 0},
        {"the same carrying a refusal", refused, true, CQmdeNodeModel::kRunFailedOverlay,
         CQmdeNodeModelling::kNotCurrentOverlay},
        {"the same carrying a compile error", withError(ZorRcNew(0x123a, ZorErrAccCompile)), false,
         CQmdeNodeModel::kResultsValidOverlay, 0},
        {"the same with the refusal dropped", dropped, false, CQmdeNodeModel::kResultsValidOverlay, 0},
    };
    SetStrategyResults(CompleteProjectResults()->AsBase());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.Model()->SwapResults(c.results.Get(), nullptr);
        ZorUiCommandState optimize;
        callback_->GetCommandState(nullptr, kQmdeCmdOptimizeNow, optimize);
        EXPECT_EQ(optimize.enabled, c.optimize);
        ZorUiCommandState broker;
        callback_->GetCommandState(nullptr, kQmdeCmdCalculateInstructions, broker);
        EXPECT_EQ(broker.enabled, !c.optimize) << "enabled while the strategy's results are current";
        EXPECT_EQ(ZorUiExpNodeOf(p.model.Get())->GetOverlayImage(0), c.modelOverlay);
        EXPECT_EQ(ZorUiExpNodeOf(p.strategy.Get())->GetOverlayImage(0), c.strategyOverlay);
    }
}

TEST_F(RunResultsTest, CompleteProjectResultsAreMergedSavedAndPostedAndTheRunEndsWhenTheProcessFinishes)
{
    StartRun();
    const auto modelResults = p.RunResults(0);
    SendModelResults(modelResults);
    const auto results = CompleteProjectResults();
    Send(static_cast<IQmrtProjectResults*>(results.Get()), true);
    EXPECT_EQ(ProjectResultsUnder(p.project.Get()).Get(), static_cast<IQmrtProjectResults*>(results.Get()));
    EXPECT_EQ(ModelResultsUnder(p.project.Get()).Get(), static_cast<IQmrtAtomicResults*>(modelResults.Get()));
    EXPECT_FALSE(BackgroundTop());
    EXPECT_EQ(control_->saves, 1);
    EXPECT_EQ(process_->posted.size(), 2u);
    EXPECT_EQ(process_->stops, 0) << "an unchanged project lets the process finish";
    EXPECT_TRUE(callback_->HoldsRunProcess());
    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsRunProcess());
    EXPECT_TRUE(CQmdeProjectCallback::CheckProjectTrees(Storage()));
}

TEST_F(RunResultsTest, ProjectResultsOfAProjectThatGainedAModelAreNotMerged)
{
    StartRun();
    const auto modelResults = p.RunResults(0);
    SendModelResults(modelResults);
    const auto results = CompleteProjectResults();
    AddModel();
    Send(static_cast<IQmrtProjectResults*>(results.Get()));
    EXPECT_EQ(process_->stops, 1);
    EXPECT_FALSE(ProjectResultsUnder(p.project.Get()));
    EXPECT_FALSE(ModelResultsUnder(p.project.Get()));
    const auto copy = BackgroundTop();
    ASSERT_TRUE(copy) << "what the run computed stays in the copy";
    EXPECT_EQ(ModelResultsUnder(copy.Get()).Get(), static_cast<IQmrtAtomicResults*>(modelResults.Get()));
    EXPECT_EQ(process_->posted.size(), 1u) << "only the model results' input";
    EXPECT_EQ(control_->saves, 0);
}

TEST_F(RunResultsTest, IncompleteProjectResultsAreSavedOnlyOnce46SecondsHavePassed)
{
    StartRun();
    const auto incomplete = IncompleteProjectResults();
    for (const auto& [advance, saves] : {std::pair{45999, 0}, std::pair{1, 1}, std::pair{45000, 1}}) {
        uitest::AdvanceClock(advance);
        Send(static_cast<IQmrtProjectResults*>(incomplete.Get()));
        EXPECT_EQ(control_->saves, saves);
    }
    EXPECT_EQ(process_->posted.size(), 3u);
    EXPECT_EQ(process_->stops, 0);
    EXPECT_FALSE(ProjectResultsUnder(p.project.Get())) << "nothing merged";
    EXPECT_EQ(ProjectResultsUnder(BackgroundTop().Get()).Get(), static_cast<IQmrtProjectResults*>(incomplete.Get()));
}

// A project file that cannot be written: each due save fails, the run goes
// on, and the failure's box comes only after the fresh input went out,
// once per run.
TEST_F(RunResultsTest, AFailedSaveDuringARunShowsOneBoxAfterTheFreshInputWasPosted)
{
    control_->saveAnswer = false;
    control_->saveFailure = u"Failed to save the project file";
    std::vector<size_t> postedAtBox;
    control_->onErrorBox = [&] { postedAtBox.push_back(process_->posted.size()); };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        StartRun();
        process_->posted.clear();
        process_->finished = false;
        postedAtBox.clear();
        const int savesBefore = control_->saves;
        for (int due = 0; due < 3; ++due) {
            uitest::AdvanceClock(36000);
            SendModelResults(p.RunResults(0));
        }
        EXPECT_EQ(control_->saves - savesBefore, 3) << "every due save was tried";
        EXPECT_EQ(process_->posted.size(), 3u);
        EXPECT_EQ(process_->stops, 0);
        EXPECT_EQ(postedAtBox, std::vector<size_t>{1}) << "one box, after the first input went out";
        process_->finished = true;
        EXPECT_TRUE(Tick());
        EXPECT_FALSE(callback_->HoldsRunProcess());
    }
    ASSERT_EQ(control_->errorBoxes.size(), 2u);
    EXPECT_EQ(control_->errorBoxes[0].second, u"Failed to save the project file");
}

} // namespace
