/*
 * The controller of an open project. The constructor queries each passed object for its interface
 * and registers the project's resources. Command state and dispatch route the explorer's commands
 * to run control, the broker, history and panel handlers. The timer tick drives background
 * execution and polls the run or broker process. backgroundDeadline_ is compared against the
 * window layer's tick count in milliseconds, while the interval constants are in microseconds, so
 * TicksAfter divides by 1000.
 */
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "desktop/Application/ErrorMessages.h"
#include "desktop/Application/WebPages.h"
#include "desktop/MainTree/Callback/CommandIds.h"
#include "desktop/MainTree/Callback/ProjectResources.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Broker/NodeBroker.h"
#include "desktop/Nodes/Instruction/NodeManualInstruction.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Project/NodeProject.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Timer.h"
#include "ui/Frame/Window/WindowCallback.h"

namespace pui = zor::platform::ui;

namespace {

// The tick count a deadline this many microseconds from now falls on, in
// milliseconds as the deadline checks count.
uint64_t TicksAfter(uint64_t microseconds)
{
    // Example: kBackgroundInterval, 60000000 microseconds, adds 60000 to the current tick count.
    return pui::GetTickCount64() + microseconds / 1000;
}

} // namespace

CQmdeProjectCallback::CQmdeProjectCallback(IZorBase* control, IZorBase* commands, IZorBase* storage,
                                           IZorBase* classFactory)
    : backgroundDeadline_(TicksAfter(kFirstBackgroundDelay)), lastSaveTime_(pui::GetTickCount64())
{
    control_.QueryFrom(control);
    commands_.QueryFrom(commands);
    storage_.QueryFrom(storage);
    classFactory_.QueryFrom(classFactory);
    // The explorer sets menu 203 right after the project opens.
    QmdeAddProjectResources(pui::GetModuleHandleW(nullptr));
}

CQmdeProjectCallback::~CQmdeProjectCallback()
{
    // A process still held is let go, not stopped: its release hands the
    // thread to the runtime's reaper without waiting for it.
    classFactory_.Reset();
    brokerProcess_.Reset();
    runProcess_.Reset();
    storage_.Reset();
    commands_.Reset();
    control_.Reset();
}

void CQmdeProjectCallback::GetTopNodeKey(CZorPtr<IZorStnKey>& out)
{
    out = XQmdeStorageRoot::GetProjectTop(storage_.Get());
}

void CQmdeProjectCallback::GetTreeViewCallback(CZorPtr<IZorUiExpTreeViewCallback>& out)
{
    // The callback itself answers the tree's edit rules.
    out.Assign(static_cast<IZorUiExpTreeViewCallback*>(this));
}

uint64_t CQmdeProjectCallback::GetMenuId()
{
    return kQmdeProjectMenu;
}

void CQmdeProjectCallback::GetProgressCaption(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Optimization Progress:");
}

void CQmdeProjectCallback::StopRun()
{
    // Only asks the process to stop; runProcess_ stays held until a poll finds the process
    // finished.
    if (runProcess_)
        runProcess_->Stop();
}

void CQmdeProjectCallback::OnCommandDone(IZorUiExpCommand* /*command*/, uint64_t /*code*/)
{
    // An undo or redo may bring back nodes made while no run was going on.
    RefreshRunState();
}

void CQmdeProjectCallback::SetRunProcess(IQmrtMessageBox* process)
{
    runProcess_.Assign(process);
}

void CQmdeProjectCallback::SetBrokerProcess(IQmrtMessageBox* process)
{
    brokerProcess_.Assign(process);
}

bool CQmdeProjectCallback::IsBackgroundExecutionOn()
{
    // The settings are read from the storage on each call, so a changed setting is seen at once;
    // no settings reads as off.
    CZorPtr<IQmdeProjectSettings> settings = XQmdeStorageRoot::GetProjectSettings(storage_.Get());
    return settings && settings->GetBackgroundExecution();
}

void CQmdeProjectCallback::SetBackgroundExecution(bool on)
{
    CZorPtr<IQmdeProjectSettings> settings = XQmdeStorageRoot::GetProjectSettings(storage_.Get());
    // Without settings, the toggle does nothing but trace.
    if (!settings) {
        ZOR_TRACE();
        return;
    }
    settings->SetBackgroundExecution(on);
}

void CQmdeProjectCallback::ReportRunError(IZorRc* rc)
{
    if (!rc) {
        ZOR_TRACE();
        return;
    }
    QmdeErrorMessage message;
    // The message builder gets the storage and is asked for line breaks. Without a control, the
    // message is built but not shown.
    message.storage = storage_;
    message.lineBreaks = true;
    QmdeBuildErrorMessage(message, rc);
    if (control_)
        control_->ShowErrorBox(message.caption.Get(), message.text.Get());
}

bool CQmdeProjectCallback::CanCutCopyDelete(IZorStnKey* selected)
{
    if (!selected)
        return false;
    CZorPtr<IZorBase> node;
    // A non-zero GetObject result and an empty key both count as not allowed.
    if (selected->GetObject(node) || !node)
        return false;
    const auto classId = CZorPtr<IZorClassId>::Query(node);
    if (!classId)
        return false;
    const uint64_t id = classId->GetClassId();
    // The project and modelling nodes may not be cut, copied or deleted; any other node with a
    // class id may.
    return id != kQmdeNodeProjectClassId && id != kQmdeNodeModellingClassId;
}

void CQmdeProjectCallback::GetCommandState(IZorStnKey* selected, uint64_t command, ZorUiCommandState& state)
{
    switch (command) {
    case ZorUiExpCmdCut:
    case ZorUiExpCmdCopy:
    case ZorUiExpCmdDelete:
        // This only ever disables; the state keeps its default otherwise.
        if (!CanCutCopyDelete(selected))
            state.enabled = false;
        break;
    case kQmdeCmdOptimizeNow:
        state.enabled = CanOptimize();
        break;
    case kQmdeCmdBackgroundExecution:
        // Always enabled; the check mark shows the setting.
        state.checked = IsBackgroundExecutionOn();
        state.enabled = true;
        break;
    case kQmdeCmdCancelOptimization:
        state.enabled = bool(runProcess_);
        break;
    case kQmdeCmdCalculateInstructions:
        state.enabled = CanCalculateBrokerInstructions();
        break;
    case kQmdeCmdDeleteResults:
        state.enabled = CanDeleteOptimizationResults();
        break;
    default:
        break;
    }
}

bool CQmdeProjectCallback::PassToPanel(uint64_t command)
{
    if (!control_)
        return false;
    CZorPtr<IZorUiExpProperty> property;
    control_->GetShownProperty(property);
    if (!property)
        return false;
    CZorPtr<IZorUiPanelCallback> panel;
    property->GetPanel(panel);
    // False when there is no shown property, no panel, or the panel declines the command.
    return panel && panel->OnCommand(command);
}

bool CQmdeProjectCallback::OnCommand(uint64_t command, IZorStnKey* selected)
{
    // The explorer may let the callback go while a command runs (a project
    // opened in place of this one); it lives until the command returns.
    const CZorPtr<CQmdeProjectCallback> self(this);
    // Commands handled here either return at once or break. The two that break, toggling
    // background execution and cancelling, go on to the second switch. There they hit its default,
    // and the answer of QmdeOpenWebPage is returned.
    switch (command) {
    case ZorUiExpCmdTimerTick:
        return OnTimerTick();
    case kQmdeCmdBackgroundExecution:
        SetBackgroundExecution(!IsBackgroundExecutionOn());
        break;
    case kQmdeCmdCancelOptimization:
        StopRun();
        break;
    case kQmdeCmdGenerateHistory:
        GenerateHistoricalData(selected);
        return true;
    case kQmdeCmdOptimizeNow:
        OptimizeNow();
        return true;
    case kQmdeCmdCalculateInstructions:
        CalculateBrokerInstructions();
        return true;
    case kQmdeCmdInstructionDone:
        CompleteManualInstruction(selected);
        return true;
    case kQmdeCmdDeleteResults:
        DeleteOptimizationResults();
        return true;
    default:
        break;
    }

    switch (command) {
    case ZorUiExpCmdCopy:
    case ZorUiExpCmdPaste:
    case ZorUiExpCmdNextPane:
    case ZorUiExpCmdPasteKey:
        // Only these reach a panel: Cut and Delete there would act on the
        // tree's selection, which the panel knows nothing of.
        return PassToPanel(command);
    case kQmdeCmdFirstCompileError:
        GotoFirstCompileError();
        return false;
    case kQmdeCmdNewProject:
        return OpenNewProjectTemplate();
    case kQmdeCmdExamples:
        OpenExampleFromWizard();
        return false;
    default:
        // The web pages of the Help menu, or a command that is not ours.
        return QmdeOpenWebPage(command);
    }
}

bool CQmdeProjectCallback::OnTimerTick()
{
    // The signed difference keeps the check right across a wrap of the tick count. A deadline 5
    // ticks ahead gives 5 and is not due; a deadline already passed gives a negative value and is
    // due.
    if (IsBackgroundExecutionOn() &&
        static_cast<int64_t>(backgroundDeadline_ - pui::GetTickCount64()) <= 0) {
        RunBackgroundOptimization();
        backgroundDeadline_ = TicksAfter(kBackgroundInterval);
    }
    // While a run is held, the deadline keeps moving forward, so a background step comes only
    // kBackgroundInterval after the last poll.
    if (runProcess_) {
        backgroundDeadline_ = TicksAfter(kBackgroundInterval);
        PollRun();
        // PollRun lets a finished process go; the progress bar is then hidden on that same tick.
        if (!runProcess_)
            ShowRunProgress(false);
        return true;
    }
    // A broker process is polled only on ticks without a run.
    if (brokerProcess_) {
        PollBrokerRun();
        if (!brokerProcess_)
            ShowRunProgress(false);
        return true;
    }
    // False when neither process is held.
    return false;
}

