/*
 * Tests the project callback against a storage tree of a project, a sources folder with one
 * source, a link to that source, and a strategy holding three model doubles, with a recording
 * control standing in for the explorer. The fixture reads the window layer's clock just before it
 * makes the callback, so background deadlines are checked as offsets from that moment while tests
 * move the clock with uitest::AdvanceClock. Ticks reach the callback as kTick commands, and
 * scripted processes take the place of runs and broker calculations. The last fixture starts a
 * real message-box process whose procedure ends only when allowed, to check what releasing the
 * callback and exiting the application wait for.
 */
#include "desktop/Application/Application.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/Nodes/Model/ModelPostedCalls.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/Callback/ProjectResources.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Link/LinkNode.h"
#include "desktop/Nodes/Modelling/ModellingNode.h"
#include "desktop/Nodes/Project/ProjectNode.h"
#include "desktop/tests/ApplicationDoubles.h"
#include "desktop/tests/ModelDouble.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/ProjectCallbackDoubles.h"
#include "desktop/tests/SettingsFile.h"

#include "client/runtime/Execution/MessageBoxProcess.h"
#include "client/runtime/Execution/MessageQueueProcedure.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/System/System.h"
#include "desktop/tests/TimerTicks.h"
#include "explorer/MainWindow/CommandIds.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Resource.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Timer.h"
#include "project/storage/Configuration/DbCsvConfiguration.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "project/storage/Settings/ProgramSettings.h"
#include "testing/LeakCheck.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The array form posted calls take their arguments in; raw pointers are appended as given.
CZorPtr<IZorBase> Arguments(std::initializer_list<IZorBase*> elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (IZorBase* element : elements)
        XZorArray::Append(b, element);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return CZorPtr<IZorBase>(out.Get());
}

// A project tree as the storage root holds it:
//   Project1 / Sources / S1, a link to S1, Strategy / M1, M2, M3
// The series lock, which the application's driver makes once per process,
// is made before the live objects are counted.
class ProjectCallbackTest : public ZorLeakChecked<SeriesLockMade> {
protected:
    ProjectCallbackTest()
    {
        // This and the other storage calls are expected to return false here when they work.
        EXPECT_FALSE(XQmdeStorageRoot::Init(tree_.Storage()));
        project_ = tree_.Add(ZorNew<CQmdeNodeProject>(nullptr, XZorString::Of(u"Project1").Get(), nullptr));
        // The project node sits at the project root key, which is what GetTopNodeKey answers in
        // OpeningAnswers.
        EXPECT_FALSE(XQmdeStorageRoot::GetProjectRootKey(tree_.Storage())->SetObject(project_.Get()));
        sources_ = tree_.Folder(u"Sources", 0x41ae4fbd, project_.Get());
        source_ = tree_.Source(u"S1", u"x = 1;", sources_.Get());
        link_ = tree_.Add(ZorNew<CQmdeNodeLink>(nullptr, source_.Get()), project_.Get());
        strategy_ = tree_.Add(ZorNew<CQmdeNodeModelling>(nullptr, nullptr, 0, nullptr, 4, nullptr, true, 1),
                              project_.Get());
        for (const char16_t* label : {u"M1", u"M2", u"M3"}) {
            models_.push_back(ZorNew<CModelDouble>(label));
            modelKeys_.push_back(tree_.Add(models_.back(), strategy_.Get()));
        }
        // Read just before the callback is made. The first background deadline is expected at
        // exactly opened_ + 120000.
        opened_ = pui::GetTickCount64();
        callback_ = ZorNew<CQmdeProjectCallback>(static_cast<IZorUiExpProjectControl*>(control_.Get()), nullptr,
                                                 tree_.Storage(), nullptr);
    }
    // Releases the callback in the body, while the tree and the recorder it was made with are
    // still alive.
    ~ProjectCallbackTest() override { callback_.Reset(); }

    // True when a held run or broker process was polled; a tick with nothing held returns false.
    bool Tick() { return callback_->OnCommand(kTick, nullptr); }
    // Sets the project settings flag directly, bypassing the command.
    void SetBackground(bool on) { XQmdeStorageRoot::GetProjectSettings(tree_.Storage())->SetBackgroundExecution(on); }
    // The callback fills in the state it is given. Fields it leaves alone come back as passed,
    // which tests use to see where the explorer's state stands.
    ZorUiCommandState State(IZorStnKey* selected, uint64_t command, ZorUiCommandState initial = {})
    {
        callback_->GetCommandState(selected, command, initial);
        return initial;
    }
    // Compares the strategy node's first overlay image with the running overlay. The node is taken
    // to be a tree node.
    bool StrategyShowsRun()
    {
        CZorPtr<IZorBase> node;
        EXPECT_FALSE(strategy_->GetObject(node));
        return CZorPtr<IZorUiExpTreeNode>::Query(node)->GetOverlayImage(0) == CQmdeNodeModelling::kRunningOverlay;
    }

    NodeTree tree_;
    CZorPtr<IZorStnKey> project_, sources_, source_, link_, strategy_;
    std::vector<CZorPtr<CModelDouble>> models_;
    std::vector<CZorPtr<IZorStnKey>> modelKeys_;
    // Made at member initialisation, so it exists before the constructor body hands it to the
    // callback.
    const CZorPtr<CCallbackControlRecorder> control_ = ZorNew<CCallbackControlRecorder>();
    uint64_t opened_ = 0;
    CZorPtr<CQmdeProjectCallback> callback_;
};

TEST_F(ProjectCallbackTest, BackgroundStepsFallDueOnTheWindowLayersClock)
{
    SetBackground(true);
    // With nothing run yet, the first step falls due 120000 after opening.
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened_ + 120000);
    uitest::AdvanceClock(119999);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened_ + 120000);

    // The step starts nothing here; the next is due a minute later all the
    // same, and a tick without a process is not handled, even this one.
    // The project has no file, so the step asks for one with the save-as
    // dialog, whose template this process never registered: the dialog that
    // cannot be made is traced and counts as cancelled.
    uitest::AdvanceClock(1);
    {
        const ZorTraceCapture traces;
        EXPECT_FALSE(Tick());
        EXPECT_EQ(traces.Count(), 1u);
    }
    // Measured from the clock when the step ran: 120000 + 60000 = 180000.
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened_ + 180000);
    uitest::AdvanceClock(59999);
    EXPECT_FALSE(Tick());
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened_ + 180000);
    // The step runs 4 late, at opened_ + 180004. The next deadline is counted from then, not from
    // the missed one: 180004 + 60000.
    uitest::AdvanceClock(5);
    {
        const ZorTraceCapture traces;
        EXPECT_FALSE(Tick());
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened_ + 180004 + 60000);
}

// Ten minutes pass and no tick is handled. The deadline keeps its first value, because no step ran
// to move it.
TEST_F(ProjectCallbackTest, WithBackgroundExecutionOffNoStepEverRuns)
{
    for (int minute = 0; minute < 10; ++minute) {
        uitest::AdvanceClock(60000);
        EXPECT_FALSE(Tick());
    }
    EXPECT_EQ(callback_->GetBackgroundDeadline(), opened_ + 120000);
}

TEST_F(ProjectCallbackTest, TicksPollTheRunFirstAndTheBrokerOnlyAfterIt)
{
    SetBackground(true);
    const auto run = ZorNew<CScriptedRunProcess>();
    const auto broker = ZorNew<CScriptedRunProcess>();
    callback_->SetRunProcess(run.Get());
    callback_->SetBrokerProcess(broker.Get());
    // Not idle while either process is held.
    EXPECT_FALSE(callback_->IsIdle());

    // Every tick that holds a run puts the background step a minute off.
    for (int i = 0; i < 3; ++i) {
        uitest::AdvanceClock(100000);
        EXPECT_TRUE(Tick());
        // The run poll pushes the step a full minute past the tick's own time, however far the
        // clock has moved.
        EXPECT_EQ(callback_->GetBackgroundDeadline(), pui::GetTickCount64() + 60000);
    }
    // Only the run is fetched while it is held; the broker waits.
    EXPECT_EQ(run->fetches, 3);
    EXPECT_EQ(broker->fetches, 0);
    EXPECT_TRUE(control_->progressBars.empty());

    // The poll that ends the run takes the progress bar away in the same tick.
    run->finished = true;
    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsRunProcess());
    EXPECT_TRUE(callback_->IsIdle());
    EXPECT_EQ(callback_->GetProgress(), 0.0);
    EXPECT_EQ(control_->progressBars, std::vector<bool>{false});
    // The tick that ended the run did not go on to poll the broker.
    EXPECT_EQ(broker->fetches, 0);

    EXPECT_TRUE(Tick());
    EXPECT_EQ(broker->fetches, 1);
    broker->finished = true;
    EXPECT_TRUE(Tick());
    EXPECT_FALSE(callback_->HoldsBrokerProcess());
    // Ending the broker hides the bar a second time.
    EXPECT_EQ(control_->progressBars, (std::vector<bool>{false, false}));
    // Nothing is held, so the tick is not handled.
    EXPECT_FALSE(Tick());
}

TEST_F(ProjectCallbackTest, ModelsAndStrategyShowARunAfterEveryCommandWhileOneIsHeld)
{
    // Each model's runActive mark, in tree order.
    const auto marks = [this] {
        std::vector<uint64_t> out;
        for (const auto& model : models_)
            out.push_back(model->runActive);
        return out;
    };
    // A broker calculation is no run.
    const auto broker = ZorNew<CScriptedRunProcess>();
    callback_->SetBrokerProcess(broker.Get());
    // With only a broker held, a finished command marks nothing and gives the strategy no running
    // overlay.
    callback_->OnCommandDone(nullptr, ZorUiExpCommandExecuted);
    EXPECT_EQ(marks(), (std::vector<uint64_t>{0, 0, 0}));
    EXPECT_FALSE(StrategyShowsRun());
    callback_->SetBrokerProcess(nullptr);

    const auto run = ZorNew<CScriptedRunProcess>();
    callback_->SetRunProcess(run.Get());
    for (const uint64_t code : {ZorUiExpCommandExecuted, ZorUiExpCommandUndone, ZorUiExpCommandRedone}) {
        // Marks and redraws are cleared for each code, so each result comes from that code alone.
        for (const auto& model : models_)
            model->runActive = 0;
        control_->refreshed.clear();
        callback_->OnCommandDone(nullptr, code);
        EXPECT_EQ(marks(), (std::vector<uint64_t>{1, 1, 1}));
        EXPECT_TRUE(StrategyShowsRun());
        // Only their rows are redrawn, without the tabs.
        EXPECT_EQ(control_->refreshed,
                  (std::vector<std::pair<uint64_t, bool>>{{strategy_->GetId(), false},
                                                          {modelKeys_[0]->GetId(), false},
                                                          {modelKeys_[1]->GetId(), false},
                                                          {modelKeys_[2]->GetId(), false}}));
    }

    run->finished = true;
    EXPECT_TRUE(Tick());
    // The tick that ends the run takes the marks and the overlay away.
    EXPECT_EQ(marks(), (std::vector<uint64_t>{0, 0, 0}));
    EXPECT_FALSE(StrategyShowsRun());
}

TEST_F(ProjectCallbackTest, ResultNodesAreRedrawnWithTheirTabs)
{
    // The project, the strategy and the three models are redrawn with their tabs; the sources
    // folder, the source and the link are not.
    callback_->RefreshResultNodes();
    EXPECT_EQ(control_->refreshed, (std::vector<std::pair<uint64_t, bool>>{{project_->GetId(), true},
                                                                          {strategy_->GetId(), true},
                                                                          {modelKeys_[0]->GetId(), true},
                                                                          {modelKeys_[1]->GetId(), true},
                                                                          {modelKeys_[2]->GetId(), true}}));
}

TEST_F(ProjectCallbackTest, CutCopyAndDeleteAreRefusedOnTheProjectAndStrategyNodes)
{
    // A new key holding no object, so no node can be read from it.
    CZorPtr<IZorStnKey> empty;
    ASSERT_FALSE(tree_.Storage()->NewKey(empty));
    struct Row {
        const char* what;
        IZorStnKey* selected;
        bool enabled;
    };
    const Row rows[] = {
        {"nothing selected", nullptr, false}, {"project", project_.Get(), false},
        {"strategy", strategy_.Get(), false}, {"unreadable", empty.Get(), false},
        {"source", source_.Get(), true},      {"model", modelKeys_[0].Get(), true},
    };
    for (const Row& row : rows) {
        for (const uint64_t command : {ZorUiExpCmdCut, ZorUiExpCmdCopy, ZorUiExpCmdDelete}) {
            // With a default starting state, cut, copy and delete are enabled only for the source
            // and the model.
            EXPECT_EQ(State(row.selected, command).enabled, row.enabled) << row.what << " " << command;
            // Elsewhere the explorer's own state stands.
            EXPECT_FALSE(State(row.selected, command, {true, false}).enabled) << row.what << " " << command;
            EXPECT_TRUE(State(row.selected, command, {true, true}).checked) << row.what << " " << command;
        }
    }
}

// Over off, on, off: the checked mark follows the flag and the command stays enabled.
TEST_F(ProjectCallbackTest, BackgroundExecutionAndCancelStates)
{
    for (const bool on : {false, true, false}) {
        const ZorUiCommandState state = State(nullptr, kQmdeCmdBackgroundExecution, {!on, false});
        EXPECT_EQ(state.checked, on);
        EXPECT_TRUE(state.enabled);
        // Choosing it flips the project's flag; the explorer finishes it.
        EXPECT_FALSE(callback_->OnCommand(kQmdeCmdBackgroundExecution, nullptr));
        EXPECT_EQ(callback_->IsBackgroundExecutionOn(), !on);
        // Resets the flag to what the next pass expects: on after the first pass, off after the
        // second.
        callback_->SetBackgroundExecution(false);
        if (!on)
            callback_->SetBackgroundExecution(true);
    }

    // Cancel is enabled only while a run is held; a broker alone leaves it disabled.
    EXPECT_FALSE(State(nullptr, kQmdeCmdCancelOptimization).enabled);
    const auto broker = ZorNew<CScriptedRunProcess>();
    callback_->SetBrokerProcess(broker.Get());
    EXPECT_FALSE(State(nullptr, kQmdeCmdCancelOptimization).enabled);
    const auto run = ZorNew<CScriptedRunProcess>();
    callback_->SetRunProcess(run.Get());
    EXPECT_TRUE(State(nullptr, kQmdeCmdCancelOptimization, {false, false}).enabled);

    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdCancelOptimization, nullptr));
    // Cancel and StopRun each stop the run once more; the broker is never stopped.
    EXPECT_EQ(run->stops, 1);
    callback_->StopRun();
    EXPECT_EQ(run->stops, 2);
    EXPECT_EQ(broker->stops, 0);
}

// Whether the explorer is told a command was handled, whatever its action
// came to here (a refused save, no trading input, no instruction selected).
TEST_F(ProjectCallbackTest, EachCommandAnswersWhetherItWasHandled)
{
    struct Row {
        uint64_t command;
        IZorStnKey* selected;
        bool handled;
    };
    // A false value leaves the command as not handled, so the explorer takes it.
    const Row rows[] = {
        {kQmdeCmdOptimizeNow, nullptr, true},
        {kQmdeCmdBackgroundExecution, nullptr, false},
        {kQmdeCmdCancelOptimization, nullptr, false},
        {kQmdeCmdDeleteResults, nullptr, true},
        {kQmdeCmdGenerateHistory, modelKeys_[0].Get(), true},
        {kQmdeCmdCalculateInstructions, nullptr, true},
        {kQmdeCmdInstructionDone, nullptr, true},
        {ZorUiExpCmdCopy, source_.Get(), false}, // no panel shown to take it
        {ZorUiExpCmdCut, source_.Get(), false},
        {ZorUiExpCmdHelp, nullptr, false},
        {kQmdeCmdFirstCompileError, nullptr, false},
        {kQmdeCmdNewProject, nullptr, true},
        {kQmdeCmdExamples, nullptr, false}, // no window for the wizard here
        {ZorUiExpCmdUndo, nullptr, false},
    };
    // Kept for the whole loop, so the traces of actions with nothing to act on stay captured.
    const ZorTraceCapture traces; // the actions that find nothing to act on
    for (const Row& row : rows)
        EXPECT_EQ(callback_->OnCommand(row.command, row.selected), row.handled) << row.command;
}

TEST_F(ProjectCallbackTest, PostedCallsSelectNodesAndHandOverCompileErrors)
{
    const CZorPtr<IZorRc> compile = ZorAccRcNew(0x1234, ZorAccErrorCode::kUnknownName, u"y");
    const CZorPtr<IZorRc> plain = ZorRcNew(0x1234, 0x1234);
    const auto text = XZorString::Of(u"not a key");
    // A key that once held a source node and has been detached from the tree, so selecting it is
    // refused.
    CZorPtr<IZorStnKey> gone;
    ASSERT_FALSE(tree_.Storage()->NewKey(gone));
    ASSERT_FALSE(gone->SetObject(ZorNew<CQmdeNodeSource>(nullptr, XZorString::Of(u"old").Get(), nullptr)->AsBase()));
    tree_.Detach(gone.Get());

    struct Row {
        const char* what;
        uint64_t code;
        CZorPtr<IZorBase> argument;
        uint64_t selected; // 0: nothing
        bool sourceGetsError;
        bool traced;
    };
    // A call of the wrong shape for its code is traced and selects nothing. A compile error on a
    // source selects the source and hands it the error. On a link it selects the link and the
    // source gets nothing. An unknown code is ignored without a trace.
    const Row rows[] = {
        {"select", QmdeCallSelectNode, Arguments({source_.Get()}), source_->GetId(), false, false},
        {"select with two", QmdeCallSelectNode, Arguments({source_.Get(), source_.Get()}), 0, false, true},
        {"select no array", QmdeCallSelectNode, CZorPtr<IZorBase>(source_.Get()), 0, false, true},
        {"select no key", QmdeCallSelectNode, Arguments({text.Get()}), 0, false, true},
        {"select deleted", QmdeCallSelectNode, Arguments({gone.Get()}), 0, false, true},
        {"error", QmdeCallShowCompileError, Arguments({source_.Get(), compile.Get()}), source_->GetId(),
         true, false},
        {"error on a link", QmdeCallShowCompileError, Arguments({link_.Get(), compile.Get()}),
         link_->GetId(), false, false},
        {"error on a folder", QmdeCallShowCompileError, Arguments({sources_.Get(), compile.Get()}), 0,
         false, true},
        {"no compile error", QmdeCallShowCompileError, Arguments({source_.Get(), plain.Get()}), 0, false, true},
        {"error with one", QmdeCallShowCompileError, Arguments({source_.Get()}), 0, false, true},
        {"other code", 0x1234, Arguments({source_.Get()}), 0, false, false},
    };
    for (const Row& row : rows) {
        control_->selected.clear();
        const ZorTraceCapture traces; // a call that is not what its code names is traced
        callback_->OnPostedCall(row.code, row.argument.Get());
        EXPECT_EQ(traces.Count(), row.traced ? 1u : 0u) << row.what;
        EXPECT_EQ(control_->selected, row.selected ? std::vector<uint64_t>{row.selected} : std::vector<uint64_t>{})
            << row.what;
        // The source's pending error is taken after every row. Because later rows expect none,
        // taking it must leave the source without one.
        CZorPtr<IZorBase> node;
        ASSERT_FALSE(source_->GetObject(node));
        CZorPtr<IZorAccRc> handed;
        static_cast<CQmdeNodeSource*>(CZorPtr<IQmdeNodeSource>::Query(node).Get())->TakeCompileError(handed);
        EXPECT_EQ(bool(handed), row.sourceGetsError) << row.what;
    }
}

TEST_F(ProjectCallbackTest, F4ShowsTheErrorOfTheFirstFailedModelInTreeOrder)
{
    // With no model failed, nothing is shown and the command is answered as not handled.
    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdFirstCompileError, nullptr));
    for (const auto& model : models_)
        EXPECT_EQ(model->errorsShown, 0);

    // M2 holds a compile error and M3 a plain one. M2 comes first in tree order and is the only
    // model asked to show its error, once.
    models_[1]->resultsError = ZorAccRcNew(0x1234, ZorAccErrorCode::kUnknownName, u"y");
    models_[2]->resultsError = ZorRcNew(0x1234, 0x1234);
    EXPECT_FALSE(callback_->OnCommand(kQmdeCmdFirstCompileError, nullptr));
    EXPECT_EQ(models_[0]->errorsShown, 0);
    EXPECT_EQ(models_[1]->errorsShown, 1);
    EXPECT_EQ(models_[2]->errorsShown, 0);
}

TEST_F(ProjectCallbackTest, RunErrorsAreShownInTheControlsErrorBox)
{
    {
        // A null return code shows no box and is traced once.
        const ZorTraceCapture traces; // the missing code is traced
        callback_->ReportRunError(nullptr);
        EXPECT_EQ(traces.Count(), 1u);
    }
    EXPECT_TRUE(control_->errorBoxes.empty());
    // One box, recorded as its caption and text.
    callback_->ReportRunError(ZorRcNew(0x1234, 0xCA4DE3).Get());
    EXPECT_EQ(control_->errorBoxes, (std::vector<std::pair<std::u16string, std::u16string>>{
                                        {u"Cancelled", u"Execution had been terminated per user request"}}));
}

TEST_F(ProjectCallbackTest, OpeningAnswers)
{
    EXPECT_TRUE(callback_->Activate());
    // The same menu id that ProjectResourcesTest looks up.
    EXPECT_EQ(callback_->GetMenuId(), 203u);
    CZorPtr<IZorStnKey> top;
    callback_->GetTopNodeKey(top);
    EXPECT_EQ(top.Get(), project_.Get());
    CZorPtr<IZorUiExpTreeViewCallback> rules;
    callback_->GetTreeViewCallback(rules);
    EXPECT_TRUE(rules);
    CZorPtr<IZorString> caption;
    callback_->GetProgressCaption(caption);
    EXPECT_EQ(ZorTestText(caption), u"Optimization Progress:");
    EXPECT_TRUE(callback_->IsIdle());
    // The progress-bar interface is reached through the project callback interface.
    EXPECT_TRUE(CZorPtr<IZorUiProgressBarCallback>::Query(static_cast<IZorUiExpProjectCallback*>(callback_.Get())));
    EXPECT_EQ(callback_->GetClassId(), 0x27c1bf1440ccf488u);
}

} // namespace

namespace {

class ProjectCallbackWebPageTest : public ProjectCallbackTest {
protected:
    ProjectCallbackWebPageTest()
    {
        // Opened texts are recorded instead of going to the desktop.
        pui::SetOpenerHook([this](std::u16string_view text) { opened_.emplace_back(text); });
    }
    ~ProjectCallbackWebPageTest() override
    {
        // Removes the hook and the configured page before the settings cache is forgotten.
        pui::SetOpenerHook(nullptr);
        SetPage(nullptr);
        // The settings are cached once read; the cache is no object of the test's.
        qmde_test::ForgetSettings();
    }
    // Saves a one-pair configuration to the standard table, with the forum page key mapped to the
    // address. A null address stores null.
    static void SetPage(IZorBase* address)
    {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        b->Set(XZorString::Of(QmxxKeyForumPageAddress).Get(), address);
        CZorPtr<IZorObjectMap> pairs;
        XZorObjectMap::Freeze(b, pairs);
        EXPECT_FALSE(ZorDbCsvSaveStdConfiguration(pairs.Get(), ZorDbCsvConfigurationTable));
    }

    std::vector<std::u16string> opened_;
};

TEST_F(ProjectCallbackWebPageTest, ForumAndContactPagesGoToTheOpener)
{
    CZorPtr<IZorString> exeFolder;
    XZorSystem::GetExeFolder(exeFolder);
    // With no page configured, both commands open local pages under the executable's folder.
    const std::u16string help = u"file://" + std::u16string(XZorString::View(exeFolder)) + u"Velmora/";

    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdForumPage, nullptr));
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdContactPage, nullptr));
    EXPECT_EQ(opened_, (std::vector<std::u16string>{help + u"forum.htm", help + u"contact.htm"}));

    opened_.clear();
    // A configured address is opened exactly as given.
    SetPage(XZorString::Of(u"https://forum.example/velmora").Get());
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdForumPage, nullptr));
    EXPECT_EQ(opened_, std::vector<std::u16string>{u"https://forum.example/velmora"});

    // An address that is no page is never handed to the desktop.
    opened_.clear();
    SetPage(XZorString::Of(u"javascript:x").Get());
    ZorTraceCapture traces;
    // Still handled, with nothing opened and one trace.
    EXPECT_TRUE(callback_->OnCommand(kQmdeCmdForumPage, nullptr));
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(traces.Count(), 1u);
}

TEST(ProjectResourcesTest, MenuAndKeysOfAnOpenProject)
{
    const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
    // Registers the project resources on this module, then reads back menu 203.
    QmdeAddProjectResources(instance);
    const auto menu = pui::FindResourceOf<pui::MenuResource>(instance, pui::ResourceKind::Menu, 203);
    ASSERT_TRUE(menu);
    // Each pop-up's items as "id text", "-" for a separator, "[...]" a pop-up.
    std::vector<std::u16string> shown;
    // A std::function, so the lambda can call itself through the captured reference.
    const std::function<std::u16string(const pui::MenuTemplateItem&)> describe =
        [&describe](const pui::MenuTemplateItem& item) {
            if (!item.items.empty()) {
                std::u16string text = item.text + u"[";
                for (const auto& inner : item.items)
                    text += describe(inner) + u";";
                return text + u"]";
            }
            // No text and id 0 is a separator.
            if (item.text.empty() && item.id == 0)
                return std::u16string(u"-");
            std::u16string id;
            // Builds the decimal id digit by digit from the front; 40005 with E&xit gives "40005
            // E&xit". An id of 0 with text gives an empty id before the space.
            for (uint32_t n = item.id; n; n /= 10)
                id.insert(id.begin(), char16_t(u'0' + n % 10));
            return id + u" " + item.text;
        };
    for (const auto& popup : menu->items)
        shown.push_back(describe(popup));
    EXPECT_EQ(shown, (std::vector<std::u16string>{
                         u"&File[49699 &Examples ...;New[40077 &New Project           Ctrl+N;40001 New Empty Project;];"
                         u"40002 &Open     Ctrl+O;40003 &Save     Ctrl+S;40004 Save &As;-;40005 E&xit;]",
                         u"&Edit[40006 &Undo     Ctrl+Z;40007 &Redo     Ctrl+Y;-;40008 Cu&t      Ctrl+X;"
                         u"40009 &Copy     Ctrl+C;40010 &Paste    Ctrl+V;40011 Paste &Link;40012 &Delete;]",
                         u"E&xecution[40043 &Background Execution;-;40039 Optimize &Now;40037 Cancel Optimization;"
                         u"1045 Delete Optimization Results;-;50014 &Calculate Broker Instructions;]",
                         u"&Help[40016 &Contents ;-;40089 Forum ...;40090 Contact Us ...;]",
                     }));

    // Exactly two accelerators: F4 for the first compile error and Ctrl+N for a new project.
    const auto keys = QmdeAcceleratorEntries();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, pui::VK_F4);
    EXPECT_EQ(keys[0].cmd, kQmdeCmdFirstCompileError);
    EXPECT_EQ(keys[1].key, 'N');
    EXPECT_EQ(keys[1].fVirt, pui::FVIRTKEY | pui::FCONTROL);
    EXPECT_EQ(keys[1].cmd, kQmdeCmdNewProject);
}

} // namespace

namespace {

// What a test sees of a run and how it lets the run end.
struct RunEnd {
    // Set by the procedure's thread and read by the test's, hence atomic.
    std::atomic<bool> ended{false};
    // Until this is set, a stopped run keeps finishing its current step.
    std::atomic<bool> mayEnd{false};
};

// Runs until it is asked to stop, then takes a little longer to end, as a
// run finishing its current step does: until its test lets it, or for a
// little while when the test never does.
class CUntilStopped final : public CQmrtMessageQueueProcedure {
public:
    CUntilStopped(IQmxxInterface* environment, std::shared_ptr<RunEnd> end)
        : CQmrtMessageQueueProcedure(environment), end_(std::move(end))
    {
    }
    // Requests are ignored.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase*) override { return nullptr; }

private:
    // One poll interval is 1000 microseconds.
    static constexpr int kPollMicroseconds = 1000;
    // Long enough that a release waiting for the run shows as one.
    static constexpr int kLongestStepPolls = 30000;
    // Always slept once after the stop, before the procedure waits on mayEnd.
    static constexpr int kStepMicroseconds = 50000;

    ~CUntilStopped() override = default;
    // Waits for the stop, sleeps one step, then waits for mayEnd or the poll limit, and only then
    // records the end.
    [[nodiscard]] CZorPtr<IZorRc> Process() override
    {
        while (!IsStopped())
            XZorSystem::SleepMicroseconds(kPollMicroseconds);
        XZorSystem::SleepMicroseconds(kStepMicroseconds);
        for (int polls = 0; !end_->mayEnd.load() && polls < kLongestStepPolls; ++polls)
            XZorSystem::SleepMicroseconds(kPollMicroseconds);
        end_->ended.store(true);
        return nullptr;
    }

    std::shared_ptr<RunEnd> end_;
};

class ProjectCallbackRunTest : public ProjectCallbackTest {
protected:
    // A started run that the callback alone holds.
    std::shared_ptr<RunEnd> StartRun()
    {
        auto end = std::make_shared<RunEnd>();
        CZorPtr<IQmxxInterface> environment;
        CZorPtr<IQmrtInterface> entry;
        // The runtime interface comes out of the first argument; the second is not used here.
        EXPECT_FALSE(QmrtGetInterface(environment, entry));
        CZorPtr<CQmrtMessageBoxProcess> process;
        // The procedure is started inside a message-box process. Once the callback takes it, the
        // local pointer is the only other reference, and it goes at return.
        EXPECT_FALSE(CQmrtMessageBoxProcess::Start(
            environment.Get(), ZorNew<CUntilStopped>(environment.Get(), end).Get(), process));
        callback_->SetRunProcess(process.Get());
        return end;
    }
};

TEST_F(ProjectCallbackRunTest, ClosingDuringARunLeavesNothingRunningAndDoesNotWait)
{
    const auto end = StartRun();
    EXPECT_TRUE(callback_->HoldsRunProcess());
    // As the explorer lets the callback go when the project closes.
    callback_.Reset();
    // mayEnd is not set yet, so the procedure can only have ended if the release waited the full
    // poll limit.
    EXPECT_FALSE(end->ended.load()) << "the release waited for the run";
    end->mayEnd.store(true);
    // The test expects every released process to end within the given timeout once mayEnd is set.
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(30000000));
    EXPECT_TRUE(end->ended.load());
}

TEST_F(ProjectCallbackRunTest, ExitWaitsForARunStillEnding)
{
    const auto end = StartRun();
    callback_.Reset();
    // Allowed to end before exit, so the exit has a run that is still ending to wait for.
    end->mayEnd.store(true);
    CZorPtr<IZorUiExpApplication> application;
    CQmdeApplication::Create(application);
    ASSERT_TRUE(application);
    application->OnExit();
    // Ended by the time OnExit returns, so exit waited for the released run.
    EXPECT_TRUE(end->ended.load());
}

} // namespace
