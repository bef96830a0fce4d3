// Results of a running optimization: each message is written into the
// background copy outside the undo history, the copy is made afresh from the
// project tree and its input posted back to the process, and the project
// tree receives the results only through the merge.
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/Callback/ResultsMerge.h"
#include "desktop/MainTree/Callback/RunInputKind.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "client/runtime/Input/RuntimeErrorText.h"
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Deadline.h"
#include "desktop/Commands/ModifyResults.h"
#include "desktop/MainTree/Background/BackgroungProject.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "platform/ui/Timer.h"

#include <utility>

namespace pui = zor::platform::ui;

namespace {

// The builder takes the kind as its plain value.

// A condition no run should meet ends the run; the trace names the line
// that met it.
void StopRunUnexpectedly(CQmdeProjectCallback& callback, unsigned line)
{
    ZorTracer::TraceLine(line, u"" __FILE__);
    callback.StopRun();
}

} // namespace

bool CQmdeProjectCallback::IsSaveDue(uint64_t interval) const
{
    // The window layer's clock, which tests move by hand.
    return zor_detail::IsDeadlinePassedAt(static_cast<int64_t>(lastSaveTime_), static_cast<int64_t>(interval),
                                          static_cast<int64_t>(pui::GetTickCount64()));
}

void CQmdeProjectCallback::SaveAfterResults()
{
    SaveDuringRun();
    lastSaveTime_ = pui::GetTickCount64();
}

void CQmdeProjectCallback::SaveDuringRun()
{
    // The run goes on whatever the save answers. A box shown here would
    // hold the process, which waits for the fresh input, until the user
    // answers; and a file that cannot be written fails every save again.
    CZorPtr<IZorString> caption, text;
    if (!control_ || control_->CommitAndSaveHoldingFailure(caption, text) || !text || runShowedSaveFailure_)
        return;
    heldFailureCaption_ = caption;
    heldFailureText_ = text;
}

void CQmdeProjectCallback::ShowHeldSaveFailure()
{
    if (!heldFailureText_ || !control_)
        return;
    const CZorPtr<IZorString> caption = std::exchange(heldFailureCaption_, nullptr);
    const CZorPtr<IZorString> text = std::exchange(heldFailureText_, nullptr);
    // Ticks go on under the box and may bring further failures.
    runShowedSaveFailure_ = true;
    control_->ShowErrorBox(caption.Get(), text.Get());
}

void CQmdeProjectCallback::MergeRefusedRun()
{
    if (!refusedRunMode_)
        return;
    // The refusals travel inside the merged results, where the model nodes
    // show them.
    (void)MergeBackgroundCopy(*refusedRunMode_, nullptr, true);
    SaveDuringRun();
}

CZorPtr<IZorRc> CQmdeProjectCallback::MergeBackgroundCopy(uint8_t mode, bool* changed, bool keepProjectResults)
{
    // Whatever merges the copy carries the refusals it received along.
    refusedRunMode_.reset();
    XQmdeBackgroungProject merge(this);
    merge.Mode = mode;
    merge.KeepProjectResults = keepProjectResults;
    CZorPtr<IZorRc> rc = merge.Merge();
    if (changed)
        *changed = merge.Changed;
    return rc;
}

void CQmdeProjectCallback::ApplyAtomicResults(IQmrtAtomicResults* results)
{
    if (!results) {
        ZOR_TRACE();
        return;
    }
    const auto mode = static_cast<uint8_t>(results->GetRunFlag());
    const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetBackgroundTop(storage_.Get());
    if (!top)
        return StopRunUnexpectedly(*this, __LINE__);
    CZorPtr<IZorBlockInteger> modelKey;
    results->GetModelKey(modelKey);
    const CZorPtr<IZorStnKey> key = XQmdeStorageRoot::FindBackgroundModel(storage_.Get(), modelKey.Get());
    if (!key)
        return StopRunUnexpectedly(*this, __LINE__);
    CZorPtr<IQmrtAtomicResults> replaced;
    if (const CZorPtr<IQmdeNodeModel> node = QmdeNodeOf<IQmdeNodeModel>(key.Get()); !node || node->GetResults(replaced))
        return StopRunUnexpectedly(*this, __LINE__);
    CZorPtr<IZorRc> error;
    results->GetError(error);
    const bool refused = QmrtIsMemoryRefusal(error.Get());
    // The runtime knows only the solutions of the model's present input; the
    // copy holds all the model had.
    const CZorPtr<IQmrtAtomicResults> written =
        refused ? QmrtKeptThroughRefusal(replaced.Get(), results) : CZorPtr<IQmrtAtomicResults>(results);
    // Executed directly: results in the copy are no edit of the user's.
    (void)ZorNew<CQmdeCmdModifyAtomicResults>(control_.Get(), storage_.Get(), key.Get(), written.Get())->Do();
    // The strategy's results were computed from the model's old solutions,
    // and still hold where these are the very same: a refusal keeps them,
    // and a run that finds nothing to do for the model copies them.
    if (!refused && !QmrtHoldSameSolutions(replaced.Get(), results))
        (void)ZorNew<CQmdeCmdModifyProjectResults>(control_.Get(), storage_.Get(), top.Get(), nullptr)->Do();

    if (refused) {
        // The runtime posts a refusal for each model with work left and
        // then ends the run by itself: a stop would drop the refusals still
        // to come, and a merge would take away the copy they go into. The
        // run's end merges them.
        refusedRunMode_ = mode;
        return;
    }
    if (error) {
        // The failure travels inside the merged results, where the model
        // node shows it.
        (void)MergeBackgroundCopy(mode, nullptr);
        StopRun();
        SaveDuringRun();
        return;
    }

    if (IsSaveDue(kModelResultsSaveInterval))
        SaveAfterResults();
    const CZorPtr<IQmrtProjectInput> input = BuildProjectInput(QmdeRunInputKind::BackgroundCopy, mode, nullptr);
    if (!input)
        return StopRunUnexpectedly(*this, __LINE__);
    const CZorPtr<IQmdeNodeModel> model =
        QmdeNodeOf<IQmdeNodeModel>(XQmdeStorageRoot::FindBackgroundModel(storage_.Get(), modelKey.Get()).Get());
    if (!model)
        return StopRunUnexpectedly(*this, __LINE__);
    CZorPtr<IQmrtAtomicInput> modelInput;
    if (model->BuildModelInput(mode, modelInput) || !modelInput)
        return StopRunUnexpectedly(*this, __LINE__);
    CZorPtr<IZorBlockInteger> fresh;
    modelInput->GetSourceIdentity(fresh);
    CZorPtr<IZorBlockInteger> computed;
    results->GetSourceIdentity(computed);
    if (ZorComparable::Compare(fresh.Get(), computed.Get()) != 0) {
        // The model's sources changed during the run.
        StopRun();
        return;
    }
    // The run process answers every post with success.
    if (runProcess_)
        (void)runProcess_->PostRequest(input.Get());
}

void CQmdeProjectCallback::ApplyProjectResults(IQmrtProjectResults* results)
{
    if (!results) {
        ZOR_TRACE();
        return;
    }
    // A consistency check: it traces what it finds wrong, and the run goes on.
    (void)CheckProjectTrees(storage_.Get());
    const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetBackgroundTop(storage_.Get());
    if (!top)
        return StopRunUnexpectedly(*this, __LINE__);
    const auto mode = static_cast<uint8_t>(results->GetRunFlag());
    // False only for a copy without a strategy node, which keeps no results.
    (void)ZorNew<CQmdeCmdModifyProjectResults>(control_.Get(), storage_.Get(), top.Get(), results)->Do();

    const CZorPtr<IQmrtProjectInput> copyInput = BuildProjectInput(QmdeRunInputKind::BackgroundCopy, mode, nullptr);
    if (!copyInput)
        return StopRunUnexpectedly(*this, __LINE__);
    const CZorPtr<IQmrtProjectInput> projectInput = BuildProjectInput(QmdeRunInputKind::ProjectTree, mode, nullptr);
    if (!projectInput)
        return StopRunUnexpectedly(*this, __LINE__);
    CZorPtr<IZorBlockInteger> computed;
    results->GetIdentity(computed);
    const CZorPtr<IZorBlockInteger> current = QmdeInputIdentity(projectInput.Get());
    if (ZorComparable::Compare(current.Get(), computed.Get()) != 0 ||
        ZorComparable::Compare(current.Get(), QmdeInputIdentity(copyInput.Get()).Get()) != 0) {
        // The project changed during the run; the results stay in the copy.
        StopRun();
        return;
    }

    CZorPtr<IQmrtProjectResults> carried;
    copyInput->GetPreviousResults(carried);
    CZorPtr<IZorRc> error;
    if (carried)
        carried->GetError(error);
    else
        ZOR_TRACE();
    const QmdeResultsMerge step = QmdeMergeOfProjectResults(
        {!carried.IsNull(), !error.IsNull(), carried && !error && carried->IsComplete()});
    if (step.merge) {
        bool changed = false;
        // An error of the merge, like its changes, leaves nothing to run on.
        const bool failed =
            static_cast<bool>(MergeBackgroundCopy(static_cast<uint8_t>(carried->GetRunFlag()), &changed));
        if (step.run == QmdeRunAfterMerge::Stops ||
            (step.run == QmdeRunAfterMerge::StopsOnChange && (failed || changed)))
            StopRun();
    }
    if (step.merge || IsSaveDue(kProjectResultsSaveInterval))
        SaveAfterResults();
    // The run process answers every post with success.
    if (runProcess_)
        (void)runProcess_->PostRequest(copyInput.Get());
    // A consistency check: it traces what it finds wrong, and the run goes on.
    (void)CheckProjectTrees(storage_.Get());
}
