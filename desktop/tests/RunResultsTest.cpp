// Results messages of a running optimization against a scripted process:
// where the results go, when the run is stopped, what is posted back and
// when the project is saved.
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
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
        ASSERT_TRUE(callback_->BuildProjectInput(2, 0, &rc));
        ASSERT_FALSE(rc);
        callback_->SetRunProcess(process_.Get());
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
    // Complete project results computed from the project tree's input.
    CZorPtr<CQmrtProjectData> CompleteProjectResults()
    {
        CZorPtr<IQmrtProjectInput> input;
        EXPECT_FALSE(XQmdeProjectInput::BuildModellingInput(p.project.Get(), 0, input));
        CZorPtr<IZorBlockInteger> identity;
        if (input)
            input->GetIdentity(identity);
        return CompleteResults(identity.Get(), false, u"Strategy1");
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

TEST_F(RunResultsTest, AFailedModelIsMergedTheRunStoppedAndTheProjectSaved)
{
    StartRun();
    const auto results = p.RunResults(0);
    results->SetError(ZorRcNew(0x1234, 0xCA4DE3).Get());
    SendModelResults(results);
    EXPECT_EQ(ModelResultsUnder(p.project.Get()).Get(), static_cast<IQmrtAtomicResults*>(results.Get()));
    EXPECT_FALSE(BackgroundTop()) << "the merge removes the copy";
    EXPECT_EQ(process_->stops, 1);
    EXPECT_TRUE(process_->posted.empty());
    EXPECT_EQ(control_->saves, 1);
    EXPECT_TRUE(control_->errorBoxes.empty()) << "the model node shows the error";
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
    CZorPtr<IQmrtProjectInput> input;
    ASSERT_FALSE(XQmdeProjectInput::BuildModellingInput(p.project.Get(), 0, input));
    CZorPtr<IZorBlockInteger> identity;
    input->GetIdentity(identity);
    const auto incomplete = ZorNew<CQmrtProjectData>(2, false, identity.Get(), XZorString::Of(u"Strategy1").Get());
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
