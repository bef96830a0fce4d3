#include "desktop/Nodes/Model/ModelNode.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "desktop/Nodes/Model/ModelPostedCalls.h"
#include "desktop/Nodes/TreeNodeControl/TreeNodeControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "ui/WinMain/WinMain.h"

#include <initializer_list>

namespace {

// The call runs on the UI thread after the caller has returned.
void Post(uint64_t code, std::initializer_list<IZorBase*> elements)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    for (IZorBase* element : elements)
        XZorArray::Append(b, element);
    CZorPtr<IZorArray> call;
    XZorArray::Freeze(b, call);
    if (!ZorUiPostToMainWindow(code, call.Get()))
        ZOR_TRACE();
}

// The key of the first source below the model whose node id is the place a
// compile error names; null when none is.
CZorPtr<IZorStnKey> SourceNamedBy(IZorStnKey* modelKey, IZorBase* place)
{
    CZorPtr<IZorArray> keys;
    if (!XQmdeTreeNodeControl::CollectSources(modelKey, false, &keys))
        return nullptr;
    for (uint64_t i = 0; i < keys->GetCount(); ++i) {
        CZorPtr<IZorBase> element;
        keys->Get(element, i);
        auto key = CZorPtr<IZorStnKey>::Query(element);
        const auto ided = CZorPtr<IQmdeNodeId>::Query(ZorUiExpNodeOf(key.Get()));
        if (!ided) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorBlockInteger> nodeId;
        ided->GetNodeId(nodeId);
        if (ZorComparable::Compare(nodeId.Get(), place) == 0)
            return key;
    }
    return nullptr;
}

} // namespace

void CQmdeNodeModel::ShowModelErrors()
{
    CZorPtr<IZorRc> error;
    GetResultsError(error);
    if (!error)
        return;
    const CZorPtr<IZorStnKey> ownKey = XZorUiExpTreeControl::FindNodeKey(static_cast<IQmdeNodeModel*>(this));
    if (!ownKey) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> place;
    if (const auto compileError = CZorPtr<IZorAccRc>::Query(error))
        compileError->GetSource(place);
    if (!place) {
        Post(QmdeCallSelectNode, {ownKey.Get()});
        return;
    }
    const CZorPtr<IZorStnKey> source = SourceNamedBy(ownKey.Get(), place.Get());
    if (!source) {
        // The error is in a text this model no longer holds.
        ZOR_TRACE();
        return;
    }
    Post(QmdeCallShowCompileError, {source.Get(), error.Get()});
}
