// What the operator steps ask of resolved operand arrays.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

namespace zor_ac_resolver {

inline CZorPtr<IZorBase> ElementAt(IZorArray* values, uint64_t index)
{
    CZorPtr<IZorBase> element;
    if (values && index < values->GetCount())
        values->Get(element, index);
    return element;
}

// A class or a procedure stands beside values without being one; the
// factories would read it as an absent operand and fold it away silently.
inline bool HasValueKind(IZorBase* object)
{
    static constexpr uint64_t kKinds[] = {IZorAcrValue::kIid,   IZorAcStringVariable::kIid, IZorAcbValue::kIid,
                                          IZorAcVector::kIid,   IZorAcDateValue::kIid,      IZorAcSet::kIid};
    for (const uint64_t kind : kKinds)
        if (object->QueryInterface(kind))
            return true;
    return false;
}

inline bool AnyPresentWithoutValueKind(IZorArray* values)
{
    for (uint64_t i = 0; values && i < values->GetCount(); ++i) {
        const auto element = ElementAt(values, i);
        if (element && !HasValueKind(element.Get()))
            return true;
    }
    return false;
}

// A failure at an operand's own source text when it has some, else at the
// operator that holds it.
inline CZorPtr<IZorRc> RcAtOperandOr(uint64_t site, uint32_t code, IZorAccGOperation* operand,
                                     IZorAccGOperation* op)
{
    CZorPtr<IZorAccLocation> location;
    if (operand)
        operand->GetLocation(location);
    return ZorAccRcAtNode(site, code, location ? operand : op);
}

} // namespace zor_ac_resolver
