// Arguments that stand for formulas: tested for their kind at the call and
// evaluated only later, in the evaluation's own context.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/AcProcedureArguments.h"

#include <cstdint>
#include <initializer_list>

// A formula argument of interface I: 0x3008 for no formula object, 0x3005
// for a formula of another type, each naming the label (none for the
// unlabelled argument). out is set only on success.
template <class I>
[[nodiscard]] CZorPtr<IZorRc> QmcxReadFormulaArgument(IZorString* label, IZorBase* value, CZorPtr<I>& out,
                                                      uint64_t typeSite, uint64_t noneSite)
{
    if (!CZorPtr<IZorAcFunction>::Query(value))
        return ZorAccRcNew(noneSite, ZorAccErrorCode::kInvalidArgumentValue, ZorAcLabelText(label));
    auto typed = CZorPtr<I>::Query(value);
    if (!typed)
        return ZorAccRcNew(typeSite, ZorAccErrorCode::kArgumentType, ZorAcLabelText(label));
    out = std::move(typed);
    return nullptr;
}

[[nodiscard]] inline CZorPtr<IZorRc> QmcxUnknownLabel(IZorString* label, uint64_t site)
{
    return ZorAccRcNew(site, ZorAccErrorCode::kUnknownArgumentLabel, ZorAcLabelText(label));
}

// An item-cache key: the class id as an integer box, then the objects
// (null ones kept as null elements, so positions stay apart).
[[nodiscard]] inline CZorPtr<IZorArray> QmcxObjectCacheKey(uint64_t classId, std::initializer_list<IZorBase*> objects)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorNew<CZorInteger>(static_cast<int64_t>(classId))->AsBase());
    for (IZorBase* object : objects)
        XZorArray::Append(b, object);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}
