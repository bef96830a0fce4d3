/*
 * Converts between the library's arrays and the factories' typed lists. It reads an array element
 * by element, sorts a list by copying it into a temporary array for SortOperands, and freezes a
 * list or a brace list into a new fixed array.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcSortingComparator.h"

ZorAcrValueList ZorAcrValuesOf(IZorArray* array)
{
    ZorAcrValueList list;
    const uint64_t count = array ? array->GetCount() : 0;
    list.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
        list.push_back(ZorArrayGetAs<IZorAcrValue>(array, i));
    return list;
}

void ZorAcrSortValues(ZorAcrValueList& list)
{
    if (list.size() < 2)
        return;
    // SortOperands works on arrays, so the list is copied into a growable array, sorted there and
    // copied back.
    const auto array = ZorNew<CZorArrayV>();
    for (const auto& element : list)
        array->Append(element.Get());
    SortOperands(array.Get());
    // If the count changed, the mismatch is traced and the list is left as it was, unsorted.
    if (array->GetCount() != list.size()) {
        ZOR_TRACE();
        return;
    }
    for (uint64_t i = 0; i < list.size(); ++i)
        list[i] = ZorArrayGetAs<IZorAcrValue>(array.Get(), i);
}

CZorPtr<IZorArray> ZorAcrArrayOf(const ZorAcrValueList& list)
{
    XZorArray::Builder b;
    // The builder is sized up front, and each index is set once in the order of the list.
    XZorArray::NewSized(b, list.size());
    for (uint64_t i = 0; i < list.size(); ++i)
        b->Set(i, list[i].Get());
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

CZorPtr<IZorArray> ZorAcrArrayOf(std::initializer_list<IZorAcrValue*> elements)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, elements.size());
    uint64_t i = 0;
    for (IZorAcrValue* element : elements)
        b->Set(i++, element);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}
