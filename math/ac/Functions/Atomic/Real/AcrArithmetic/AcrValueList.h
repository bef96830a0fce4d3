// The working lists of the arithmetic factories: typed, owning references to
// real functions, and the few conversions between them and the library's
// arrays that the factories and the nodes need.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/AcValues.h"

#include <initializer_list>
#include <vector>

using ZorAcrValueList = std::vector<CZorPtr<IZorAcrValue>>;

// Element i of the array asked for IZorAcrValue (null when absent or of
// another kind), for every i of the array; a null array gives nothing.
ZorAcrValueList ZorAcrValuesOf(IZorArray* array);

// Sorted in place with SortOperands.
void ZorAcrSortValues(ZorAcrValueList& list);

// A new fixed array holding the list's elements in order.
[[nodiscard]] CZorPtr<IZorArray> ZorAcrArrayOf(const ZorAcrValueList& list);
[[nodiscard]] CZorPtr<IZorArray> ZorAcrArrayOf(std::initializer_list<IZorAcrValue*> elements);
