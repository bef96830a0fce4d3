/*
 * Walk callbacks for the project's trees. The counter counts every key it visits, even one without
 * a node or node id, and traces node ids met twice. The gatherer keeps the keys that the control
 * shows expanded. Each Visit returns true, so the walk always goes on.
 */
#include "desktop/MainTree/Background/ProjectVisitors.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Key/KeyPointer.h"

XQmdeTestProjectCounter::XQmdeTestProjectCounter()
{
    XZorObjectMap::New(ids_);
}

bool XQmdeTestProjectCounter::Visit(IZorStnKey* key)
{
    ++count_;
    // One trace for a missing node and for one without an id.
    const auto node = CZorStxKeyPointer<IQmdeNodeId>::Get(key, ZorKeyTrace::kNone);
    if (!node) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorBlockInteger> id;
    node->GetNodeId(id);
    if (!id) {
        ZOR_TRACE();
        return true;
    }
    CZorPtr<IZorBase> seen;
    bool found = false;
    // Only the found flag matters here: because the map holds each id under itself, a second visit
    // of the same id finds it and is traced.
    ids_->Get(seen, id.Get(), &found);
    if (found)
        ZOR_TRACE();
    ids_->Set(id.Get(), id.Get());
    return true;
}

XQmdeGetOpenItemKeys::XQmdeGetOpenItemKeys(IZorUiExpProjectControl* control)
{
    control_.Assign(control);
    XZorArray::New(keys_);
}

bool XQmdeGetOpenItemKeys::Visit(IZorStnKey* key)
{
    // Without a control, nothing is gathered.
    if (control_ && control_->IsNodeExpanded(key))
        XZorArray::Append(keys_, key);
    return true;
}
