#include "desktop/MainTree/Background/ProjectVisitors.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "desktop/Nodes/TreeViewNode/NodeId.h"
#include "project/storage/Key/KeyInterfaces.h"

XQmdeTestProjectCounter::XQmdeTestProjectCounter()
{
    XZorObjectMap::New(ids_);
}

bool XQmdeTestProjectCounter::Visit(IZorStnKey* key)
{
    ++count_;
    CZorPtr<IZorBase> object;
    if (!key || key->GetObject(object) || !object) {
        ZOR_TRACE();
        return true;
    }
    const auto node = CZorPtr<IQmdeNodeId>::Query(object);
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
    if (control_ && control_->IsNodeExpanded(key))
        XZorArray::Append(keys_, key);
    return true;
}
