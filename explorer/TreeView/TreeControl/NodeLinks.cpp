/*
 * Copies the gathered references into a fixed-size array in order, empties the list, then freezes
 * the array.
 */
#include "explorer/TreeView/TreeControl/NodeLinks.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"

void XZorUiExpObjectList::Freeze(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder builder;
    XZorArray::NewSized(builder, elements_.size());
    for (uint64_t i = 0; i < elements_.size(); ++i)
        builder->Set(i, elements_[i].Get());
    elements_.clear();
    XZorArray::Freeze(builder, out);
}
