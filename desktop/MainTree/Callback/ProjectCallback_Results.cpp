// "Delete Optimization Results": one undoable command over every tree.
#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "desktop/Commands/ModifyResults.h"
#include "desktop/MainTree/Background/TreeNodes.h"
#include "desktop/MainTree/Callback/ProjectCallback.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/Commands/CmdArray/CmdArray.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"

namespace {

// The background copy first, as a run writes there.
constexpr uint64_t kResultTrees[] = {XQmdeStorageRoot::kBackgroundTree, XQmdeStorageRoot::kProjectTree,
                                     XQmdeStorageRoot::kSpareTree};

// Calls visit(key, model) for each model node of the tree, in tree order.
template <class Visit>
bool ForEachModel(IZorStnKey* top, Visit&& visit)
{
    // Keys whose node is not a model are traced and skipped. The walk stops at the first visit
    // that returns true and returns that true, so the same walk also works as an any-test.
    const CZorPtr<IZorArray> keys = QmdeModelKeys(top);
    for (uint64_t i = 0, n = keys ? keys->GetCount() : 0; i < n; ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        const auto key = CZorPtr<IZorStnKey>::Query(element);
        const auto model = QmdeNodeOf<IQmdeNodeModel>(key.Get());
        if (!model) {
            ZOR_TRACE();
            continue;
        }
        if (visit(key.Get(), model.Get()))
            return true;
    }
    return false;
}

} // namespace

void CQmdeProjectCallback::DeleteOptimizationResults()
{
    // Nothing is deleted while runProcess_ is set, which matches CanDeleteOptimizationResults.
    if (runProcess_)
        return;
    XZorArray::Builder commands;
    XZorArray::New(commands);
    for (uint64_t element : kResultTrees) {
        // A tree with no top key is skipped.
        const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetTreeTop(storage_.Get(), element);
        if (!top)
            continue;
        ForEachModel(top.Get(), [&](IZorStnKey* key, IQmdeNodeModel*) {
            // Each model gets a command that sets its atomic results to null, and each tree top
            // gets one that sets the project results to null. All of them go into one array so
            // that a single undo restores every result.
            XZorArray::Append(commands, ZorNew<CQmdeCmdModifyAtomicResults>(control_.Get(), storage_.Get(), key,
                                                                            nullptr)
                                            ->AsBase());
            // Returning false keeps the walk going over every model.
            return false;
        });
        XZorArray::Append(commands,
                          ZorNew<CQmdeCmdModifyProjectResults>(control_.Get(), storage_.Get(), top.Get(), nullptr)
                              ->AsBase());
    }
    CZorPtr<IZorArray> frozen;
    XZorArray::Freeze(commands, frozen);
    const auto command = ZorNew<CZorUiExpCmdArray>(control_.Get(), storage_.Get(), frozen.Get());
    // The array runs through control_ rather than commands_, and without control_ nothing is
    // deleted.
    if (control_)
        control_->ExecuteCommand(command.Get());
}

bool CQmdeProjectCallback::CanDeleteOptimizationResults()
{
    if (runProcess_)
        return false;
    for (uint64_t element : kResultTrees) {
        const CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetTreeTop(storage_.Get(), element);
        if (!top)
            continue;
        const bool modelResults = ForEachModel(top.Get(), [](IZorStnKey*, IQmdeNodeModel* model) {
            CZorPtr<IQmrtAtomicResults> results;
            // A non-null result from GetResults is a failure, so a model counts only when the call
            // succeeds and gives results.
            return !model->GetResults(results) && results;
        });
        if (modelResults)
            return true;
        // A tree without a modelling node can only have model results, and those were checked
        // above.
        const CZorPtr<IZorStnKey> strategyKey = XQmdeTreeNodeControl::FindModellingKey(top.Get());
        if (!strategyKey)
            continue;
        const auto strategy = QmdeNodeOf<IQmdeNodeModelling>(strategyKey.Get());
        if (!strategy) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IQmrtProjectResults> results;
        strategy->GetProjectResults(results);
        // Any results in any tree are enough, and the first one found ends the search.
        if (results)
            return true;
    }
    return false;
}
