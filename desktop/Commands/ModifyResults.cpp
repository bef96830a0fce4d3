/*
 * Implements the two result-exchange commands. Each constructor queries its arguments into fields.
 * Exchange resolves the node from the key, swaps the node's results with put, and moves the
 * results the node gave up into taken.
 */
#include "desktop/Commands/ModifyResults.h"

#include "client/runtime/Input/AtomicModel/AtomicData.h"
#include "client/runtime/Input/Project.h"
#include "core/common/Object/Tracer.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "project/storage/Key/KeyPointer.h"

#include <utility>

CQmdeCmdModifyAtomicResults::CQmdeCmdModifyAtomicResults(IZorBase* control, IZorBase* storage, IZorBase* modelKey,
                                                         IZorBase* results)
{
    control_.QueryFrom(control);
    storage_.QueryFrom(storage);
    toPut_.QueryFrom(results);
    key_.QueryFrom(modelKey);
}

bool CQmdeCmdModifyAtomicResults::Exchange(CZorPtr<IQmrtAtomicResults>& put, CZorPtr<IQmrtAtomicResults>& taken)
{
    const auto model = CZorStxKeyPointer<IQmdeNodeModel>::Get(key_.Get(), ZorKeyTrace::kNone);
    // A key that no longer leads to a model node fails the call and leaves both fields as they
    // were.
    if (!model) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IQmrtAtomicResults> previous;
    model->SwapResults(put.Get(), &previous);
    // After Do, toPut_ is empty and displaced_ holds what the node gave up; Undo does the reverse
    // and refills toPut_.
    put.Reset();
    taken = std::move(previous);
    // Without a project control the exchange still happens; only the tree refresh is skipped.
    if (control_)
        control_->RefreshNode(key_.Get(), true);
    return true;
}

CQmdeCmdModifyProjectResults::CQmdeCmdModifyProjectResults(IZorBase* control, IZorBase* storage, IZorBase* topKey,
                                                           IZorBase* results)
{
    control_.QueryFrom(control);
    storage_.QueryFrom(storage);
    toPut_.QueryFrom(results);
    key_.QueryFrom(topKey);
}

bool CQmdeCmdModifyProjectResults::Exchange(CZorPtr<IQmrtProjectResults>& put, CZorPtr<IQmrtProjectResults>& taken)
{
    // Finding no strategy node under the top fails quietly, while a strategy key that does not
    // resolve is traced.
    const CZorPtr<IZorStnKey> strategyKey = XQmdeTreeNodeControl::FindModellingKey(key_.Get());
    if (!strategyKey)
        return false;
    const auto strategy = CZorStxKeyPointer<IQmdeNodeModelling>::Get(strategyKey.Get(), ZorKeyTrace::kNone);
    if (!strategy) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IQmrtProjectResults> previous;
    strategy->SwapProjectResults(put.Get(), &previous);
    put.Reset();
    taken = std::move(previous);
    if (control_)
        control_->RefreshNode(strategyKey.Get(), true);
    return true;
}
