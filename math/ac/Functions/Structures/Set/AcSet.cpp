/*
 * Implements the set node as a wrapper around an array kept in the order given. MakeSet is the
 * only builder, through the private Key, and it replaces a null array with an empty one, so
 * elements_ is present in every method. Membership is a linear scan with ZorComparable::Compare.
 * The cost sums the elements' costs.
 */
#include "math/ac/Functions/Structures/Set/AcSet.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"

#include <utility>

namespace {

// 1 for an element that is no function (absent included).
double ElementsCost(IZorArray* elements)
{
    // The count starts at 1 for the set itself. For example, two function elements of cost 3 and
    // one plain object give 1 + 3 + 3 + 1 = 8.
    double cost = 1;
    const uint64_t count = elements->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        const auto function = ZorArrayGetAs<IZorAcFunction>(elements, i);
        cost += function ? function->Cost() : 1;
    }
    return cost;
}

} // namespace

CZorAcSet::CZorAcSet(Key, IZorArray* elements) : elements_(elements)
{
    SetStructure(kClassId + ZorComparable::Hash(elements), ElementsCost(elements));
}

void CZorAcSet::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    CZorPtr<IZorAcSet> rebuilt;
    MakeSet(operands, rebuilt);
    out = std::move(rebuilt);
}

void CZorAcSet::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"set");
}

bool CZorAcSet::Contains(IZorBase* object)
{
    const uint64_t count = elements_->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        elements_->Get(element, i);
        // Every element is compared, absent ones included; the first equal one ends the scan.
        if (ZorComparable::Compare(element.Get(), object) == 0)
            return true;
    }
    return false;
}

int64_t CZorAcSet::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(elements_.Get(), static_cast<CZorAcSet&>(other).elements_.Get());
}

void MakeSet(IZorArray* elements, CZorPtr<IZorAcSet>& out)
{
    if (elements) {
        // The array is held as given, unsorted and with any duplicates.
        out = ZorNew<CZorAcSet>(CZorAcSet::Key(), elements);
        return;
    }
    ZOR_TRACE();
    out = ZorNew<CZorAcSet>(CZorAcSet::Key(), XZorArray::NewEmpty().Get());
}
