#include "client/runtime/Execution/OptimizationInterface/AtomicOptimization/Discrete/InterfaceMinDiscreteFunction.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/String.h"

// Builds the assignment by pairing each generic variable's Id, in variable order, with the index
// at that coordinate as an IZorInteger. A short or null position gives 0 to the missing
// coordinates: with n 3 and length 2, the third variable gets 0. A longer position has its extra
// coordinates ignored, and a variable that cannot be read is left out of the map.
CZorPtr<IZorObjectMap> CQmrtInterfaceMinDiscreteFunction::PositionToAssignment(IZorBlockInteger* position)
{
    const uint64_t n = GetCount();
    const uint64_t length = position ? position->GetCount() : 0;
    if (length != n)
        ZOR_TRACE();
    XZorObjectMap::Builder b;
    XZorObjectMap::New(b);
    for (uint64_t i = 0; i < n; ++i) {
        const auto variable = Variable(i);
        if (!variable)
            continue;
        int64_t index = 0;
        if (i < length)
            index = position->Get(i);
        else
            ZOR_TRACE();
        CZorPtr<IZorString> id;
        variable->GetId(id);
        b->Set(id.Get(), ZorNew<CZorInteger>(index)->AsBase());
    }
    CZorPtr<IZorObjectMap> out;
    XZorObjectMap::Freeze(b, out);
    return out;
}
