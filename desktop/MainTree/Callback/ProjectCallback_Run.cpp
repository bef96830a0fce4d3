// Run control: the enable rule of "Optimize Now", the history generation a
// model's Self Test tab asks for, the background step and the poll that
// takes one message of the running process per tick.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "client/runtime/HistoryGenerator/HistoryGenerator.h"
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "core/common/Values/String.h"
#include "desktop/Dialogs/BackgroundSaveAs/BackgroundSaveAsDialog.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Model/Tabs/SelfTestTab.h"
#include "desktop/Nodes/Modelling/Input/ProjectInputBuilder.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Window/Dialog/Dialog.h"

namespace {

// Element 1 of a two-element message as a real; false (traced) otherwise.
bool RealValue(IZorArray* message, double& out)
{
    // Element 0 is the kind integer that OnRunArray already dispatched on, so only element 1 is
    // read. A count other than two, or a non-real at index 1, leaves out untouched, and the caller
    // keeps its old value.
    if (!message || message->GetCount() != 2) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorBase> element;
    message->Get(element, 1);
    const auto real = CZorPtr<IZorReal>::Query(element.Get());
    if (!real) {
        ZOR_TRACE();
        return false;
    }
    out = real->GetValue();
    return true;
}

} // namespace

// Refused while any run process exists, so a second run cannot start over the first. Otherwise the
// answer is the flag that HasRunnableModels sets, which starts false; that call's own return value
// is not looked at.
bool CQmdeProjectCallback::CanOptimize()
{
    if (runProcess_)
        return false;
    const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!top) {
        ZOR_TRACE();
        return false;
    }
    bool somethingToRun = false;
    XQmdeProjectInput::HasRunnableModels(top.Get(), &somethingToRun);
    return somethingToRun;
}

// input is cleared first, so every early return hands back an empty input with a null runtime. The
// order is save, then build, then get the runtime, so a failed save builds nothing. A build that
// yields neither an input nor an rc returns null without any report.
CZorPtr<IQmrtInterface> CQmdeProjectCallback::SaveAndBuildRunInput(QmdeRunInputKind kind, uint8_t mode,
                                                                  CZorPtr<IQmrtProjectInput>& input)
{
    input.Reset();
    if (!control_->CommitAndSave())
        return nullptr;
    CZorPtr<IZorRc> rc;
    input = BuildProjectInput(kind, mode, &rc);
    if (rc) {
        ReportRunError(rc.Get());
        return nullptr;
    }
    if (!input)
        return nullptr;
    // No environment: the runtime makes one for this run alone, so that its
    // stop level is the run's own.
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmrtInterface> runtime;
    if ((rc = QmrtGetInterface(environment, runtime))) {
        // Cleared so that a failed runtime also leaves the caller no input.
        input.Reset();
        ReportRunError(rc.Get());
        return nullptr;
    }
    return runtime;
}

void CQmdeProjectCallback::OptimizeNow()
{
    if (runProcess_ || !control_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IQmrtProjectInput> input;
    // The run reads a fresh background copy, never the project tree, so its results land in the
    // copy first.
    const CZorPtr<IQmrtInterface> runtime = SaveAndBuildRunInput(QmdeRunInputKind::BackgroundCopy, 0, input);
    if (!runtime)
        return;
    CZorPtr<IZorRc> rc;
    // StartOptimization fills runProcess_, and then the first input is posted. On either failure
    // runProcess_ is reset, so CanOptimize and the poll see no run.
    if ((rc = runtime->StartOptimization(runProcess_))) {
        runProcess_.Reset();
        ReportRunError(rc.Get());
        return;
    }
    if ((rc = runProcess_->PostRequest(input.Get()))) {
        runProcess_.Reset();
        ReportRunError(rc.Get());
        return;
    }
    RefreshRunState();
    ShowRunProgress(true);
}

void CQmdeProjectCallback::GenerateHistoricalData(IZorStnKey* selected)
{
    // Checked before the save: a refused command leaves the file alone.
    const CZorPtr<IQmdeNodeModel> model = QmdeNodeOf<IQmdeNodeModel>(selected);
    if (runProcess_ || !model || !control_) {
        ZOR_TRACE();
        return;
    }
    // The history is generated from the project tree itself: no background
    // copy is made for it.
    CZorPtr<IQmrtProjectInput> input;
    const CZorPtr<IQmrtInterface> runtime = SaveAndBuildRunInput(QmdeRunInputKind::ProjectTree, 1, input);
    if (!runtime)
        return;
    QmrtHistoryGeneratorRequest request;
    request.projectInput.Assign(input.Get());
    CZorPtr<IZorBlockInteger> modelKey;
    model->GetModelKey(modelKey);
    request.modelKey.Assign(modelKey.Get());
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    model->GetSelfTestValues(discrete, real);
    request.genericValues.Assign(discrete.Get());
    request.realValues.Assign(real.Get());
    request.volatility = model->GetSelfTestVolatility();
    if (CZorPtr<IZorRc> rc = runtime->StartHistoryGenerator(request, runProcess_)) {
        runProcess_.Reset();
        ReportRunError(rc.Get());
        return;
    }
    // Set only once the generator has started. It stays until the run's end resets it, and
    // OnHistoryResult compares the shown model's key with it.
    historyModelKey_.Assign(modelKey.Get());
    ShowRunProgress(true);
}

void CQmdeProjectCallback::RunBackgroundOptimization()
{
    // Entry needs either optimization or broker calculation to be possible. Both ask for a path
    // first when the project has none, but only optimization is started here.
    if (!CanOptimize() && !CanCalculateBrokerInstructions())
        return;
    if (!control_) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorString> path;
    control_->GetProjectPath(path);
    if (!path || XZorString::View(path).empty()) {
        ZorUiDialogRecord record;
        CZorPtr<IZorUiWindow> owner;
        control_->GetWindow(owner);
        record.owner.Assign(owner.Get());
        record.callback = ZorNew<CQmdeBackgroundSaveAsDialog>();
        record.templateId = CQmdeBackgroundSaveAsDialog::kTemplateId;
        // A cancelled dialog stops here, and nothing runs.
        if (!ZorUiRunModalDialog(record))
            return;
    }
    // Checked again after the dialog. When only broker calculation allowed entry, nothing further
    // happens.
    if (CanOptimize())
        OptimizeNow();
}

// runProcess_ must be set on entry, since it is used without a check; each call takes at most one
// message.
void CQmdeProjectCallback::PollRun()
{
    CZorPtr<IZorBase> message;
    bool finished = false;
    runProcess_->FetchMessage(message, finished);
    // A message that comes with the finished flag is applied now; the next
    // poll finds the flag without a message and ends the run.
    const auto end = [this] {
        // The process is reset first, so MergeRefusedRun and RefreshRunState see the run as over.
        // historyModelKey_ goes with it, so a late ratio reaches no tab.
        runProcess_.Reset();
        historyModelKey_.Reset();
        MergeRefusedRun();
        RefreshRunState();
        // Nothing waits for an input any more.
        ShowHeldSaveFailure();
        // Cleared last, so the next run may hold and show its own first save failure. During a
        // run, SaveDuringRun holds nothing more once a box has been shown.
        runShowedSaveFailure_ = false;
    };
    if (!message) {
        if (finished)
            end();
        return;
    }
    // Checked in this order: error codes, model results, project results, then kind-tagged arrays.
    // An rc is reported but does not end the run by itself.
    if (const auto rc = CZorPtr<IZorRc>::Query(message.Get())) {
        ReportRunError(rc.Get());
    } else if (const auto atomic = CZorPtr<IQmrtAtomicResults>::Query(message.Get())) {
        ApplyAtomicResults(atomic.Get());
        // Once the fresh input is on its way.
        ShowHeldSaveFailure();
    } else if (const auto project = CZorPtr<IQmrtProjectResults>::Query(message.Get())) {
        ApplyProjectResults(project.Get());
        ShowHeldSaveFailure();
    } else if (const auto array = CZorPtr<IZorArray>::Query(message.Get())) {
        OnRunArray(array.Get());
    } else {
        // An unrecognized message is dropped. When it came with the finished flag, the run ends
        // now instead of on the next poll.
        ZOR_TRACE();
        if (finished) {
            ZOR_TRACE();
            end();
        }
    }
}

void CQmdeProjectCallback::OnRunArray(IZorArray* message)
{
    // An empty array, or one whose element 0 is not an integer, is traced and dropped. Unknown
    // kinds are dropped too, so the run goes on.
    if (!message || message->GetCount() == 0) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> first;
    message->Get(first, 0);
    const auto kind = CZorPtr<IZorInteger>::Query(first.Get());
    if (!kind) {
        ZOR_TRACE();
        return;
    }
    switch (static_cast<uint64_t>(kind->GetValue())) {
    case QmrtMsgHistoryResult:
        OnHistoryResult(message);
        break;
    case QmrtMsgOptimizationProgress:
        OnProgress(message);
        break;
    default:
        ZOR_TRACE();
        break;
    }
}

void CQmdeProjectCallback::ShowRunProgress(bool shown)
{
    // Zeroed on both show and hide, so a new bar never starts from the last run's value: 0.8 left
    // from before reads 0 again.
    progress_ = 0.0;
    if (control_)
        control_->ShowProgressBar(shown ? static_cast<IZorUiProgressBarCallback*>(this) : nullptr);
}

void CQmdeProjectCallback::OnProgress(IZorArray* message)
{
    double value = 0.0;
    // A malformed message leaves progress_ at its last value.
    if (RealValue(message, value))
        progress_ = value;
}

void CQmdeProjectCallback::OnHistoryResult(IZorArray* message)
{
    double value = 0.0;
    if (!RealValue(message, value) || !control_)
        return;
    // Only the tested model's own Self Test tab shows the ratio: another
    // model's tab at the same place must not.
    CZorPtr<IZorStnKey> shown;
    control_->GetShownKey(shown);
    const CZorPtr<IQmdeNodeModel> model = QmdeNodeOf<IQmdeNodeModel>(shown.Get());
    // With no shown model, or no history run in progress, there is nothing to show.
    if (!model || !historyModelKey_)
        return;
    CZorPtr<IZorBlockInteger> modelKey;
    model->GetModelKey(modelKey);
    // Compare gives 0 only for equal keys; any other answer means another model is shown.
    if (ZorComparable::Compare(modelKey.Get(), historyModelKey_.Get()) != 0)
        return;
    CZorPtr<IZorUiExpProperty> property;
    control_->GetShownProperty(property);
    if (!property)
        return;
    CZorPtr<IZorArray> tabs;
    property->GetTabs(tabs);
    // At least four tabs are needed, and the third (index 2) is taken. With four tabs, element 2
    // is the tab whose panel is asked for the test interface.
    if (!tabs || tabs->GetCount() <= 3)
        return;
    CZorPtr<IZorBase> element;
    tabs->Get(element, 2);
    const auto tab = CZorPtr<IZorUiTabItem>::Query(element.Get());
    if (!tab)
        return;
    CZorPtr<IZorUiPanelCallback> panel;
    tab->GetPanelCallback(panel);
    // A panel without IQmdeModelTest drops the ratio silently.
    if (const auto test = CZorPtr<IQmdeModelTest>::Query(panel.Get()))
        test->SetDailySignalToNoise(value);
}
