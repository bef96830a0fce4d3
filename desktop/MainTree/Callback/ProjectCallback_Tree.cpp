// The project callback's work on the project tree's display: run marks,
// refreshed result nodes, calls posted to the main window and F4.
#include "desktop/MainTree/Callback/ProjectCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Nodes/Model/ModelPostedCalls.h"
#include "desktop/MainTree/StorageRoot/StorageRoot.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "desktop/Nodes/Modelling/NodeModelling.h"
#include "desktop/Nodes/Source/NodeSource.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <vector>

namespace {

// Collects the array's elements that answer IZorStnKey, in their order. Other elements are skipped
// without a trace, and a null array gives an empty vector. Example: elements key, string, key give
// two keys.
std::vector<CZorPtr<IZorStnKey>> Keys(IZorArray* array)
{
    std::vector<CZorPtr<IZorStnKey>> keys;
    const uint64_t count = array ? array->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        array->Get(element, i);
        if (auto key = CZorPtr<IZorStnKey>::Query(element))
            keys.push_back(std::move(key));
    }
    return keys;
}

// The node object behind a live key; null (traced) for a deleted node.
CZorPtr<IZorBase> NodeOf(IZorStnKey* key)
{
    CZorPtr<IZorBase> node;
    // GetObject reports failure by a nonzero return; a detached key, a failed read or an empty
    // object all come out as null.
    if (!key || key->IsDetached() || key->GetObject(node) || !node) {
        ZOR_TRACE();
        return nullptr;
    }
    return node;
}

template <class I>
CZorPtr<I> Element(IZorArray& array, uint64_t index)
{
    CZorPtr<IZorBase> element;
    array.Get(element, index);
    return CZorPtr<I>::Query(element);
}

} // namespace

void CQmdeProjectCallback::RefreshRunState()
{
    // A broker calculation leaves the models' and strategy's rows as they are.
    const uint64_t running = runProcess_ ? 1 : 0;
    // runProcess_ set gives 1 and unset gives 0, and either value is written to every model and
    // strategy node, so a call after the process is gone clears the marks.
    CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!top)
        return;
    CZorPtr<IZorArray> all;
    XZorUiExpTreeControl::FindChildrenByClass(0, true, top.Get(), all);
    // Keys whose object can't be read are skipped silently, and nodes that are neither model nor
    // strategy are neither marked nor refreshed.
    for (const CZorPtr<IZorStnKey>& key : Keys(all.Get())) {
        CZorPtr<IZorBase> node;
        if (key->GetObject(node) || !node)
            continue;
        if (auto model = CZorPtr<IQmdeNodeModel>::Query(node))
            model->SetRunActive(running);
        else if (auto strategy = CZorPtr<IQmdeNodeModelling>::Query(node))
            strategy->SetRunActive(running);
        else
            continue;
        if (control_)
            control_->RefreshNode(key.Get(), false);
    }
}

// Refreshes the top, then the strategy, then every model, each with true; without a strategy key
// only the top is refreshed.
void CQmdeProjectCallback::RefreshResultNodes()
{
    CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!top || !control_)
        return;
    control_->RefreshNode(top.Get(), true);
    CZorPtr<IZorStnKey> strategy = XQmdeTreeNodeControl::FindModellingKey(top.Get());
    if (!strategy)
        return;
    control_->RefreshNode(strategy.Get(), true);
    CZorPtr<IZorArray> models;
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, top.Get(), models);
    for (const CZorPtr<IZorStnKey>& key : Keys(models.Get()))
        control_->RefreshNode(key.Get(), true);
}

void CQmdeProjectCallback::OnPostedCall(uint64_t code, IZorBase* object)
{
    // Only selection and compile-error calls are handled; other codes are ignored without a trace.
    if (code != QmdeCallSelectNode && code != QmdeCallShowCompileError)
        return;
    const auto arguments = CZorPtr<IZorArray>::Query(object);
    // Select carries one element, the key; the compile-error call carries two, the key and then
    // the error. Any other count is traced and dropped.
    const uint64_t expected = code == QmdeCallSelectNode ? 1 : 2;
    if (!arguments || arguments->GetCount() != expected) {
        ZOR_TRACE();
        return;
    }
    const auto key = Element<IZorStnKey>(*arguments, 0);
    if (!key) {
        ZOR_TRACE();
        return;
    }
    // A key whose node is gone is dropped, so nothing is set or selected.
    CZorPtr<IZorBase> node = NodeOf(key.Get());
    if (!node)
        return;
    if (code == QmdeCallShowCompileError) {
        const auto error = Element<IZorAccRc>(*arguments, 1);
        // The error goes only to a source node; a key naming any other node is traced and not
        // selected.
        const auto source = CZorPtr<IQmdeNodeSource>::Query(node);
        if (!error || !source) {
            ZOR_TRACE();
            return;
        }
        source->SetCompileError(error.Get());
    }
    // Selection comes only after the error has been set on the source.
    if (control_)
        control_->SelectNode(key.Get());
}

// Walks the models in the order found and shows the errors of the first one whose results hold an
// error, then stops; with none, nothing happens.
void CQmdeProjectCallback::GotoFirstCompileError()
{
    CZorPtr<IZorStnKey> top = XQmdeStorageRoot::GetProjectTop(storage_.Get());
    if (!top)
        return;
    CZorPtr<IZorArray> models;
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, false, top.Get(), models);
    for (const CZorPtr<IZorStnKey>& key : Keys(models.Get())) {
        CZorPtr<IZorBase> node;
        // Reading a key's object never fails.
        (void)key->GetObject(node);
        const auto model = CZorPtr<IQmdeNodeModel>::Query(node);
        if (!model) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorRc> error;
        // A null error means this model's results hold none, so the walk moves on.
        model->GetResultsError(error);
        if (error) {
            model->ShowModelErrors();
            return;
        }
    }
}
