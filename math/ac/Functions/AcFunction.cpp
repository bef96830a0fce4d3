#include "math/ac/Functions/AcFunction.h"

#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"

void IZorAcFunction::Operands(CZorPtr<IZorArray>& out)
{
    out.Reset();
}

void IZorAcFunction::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // Only the optimizer rebuilds, and only nodes that gave it operands; a
    // leaf asked to take some would drop them.
    if (operands && operands->GetCount() != 0)
        ZOR_TRACE();
    ZOR_TRACE();
    out.Assign(this);
}

void IZorAcFunction::BoundVariables(CZorPtr<IZorArray>& out)
{
    out.Reset();
}

void IZorAcFunction::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"?");
}

uint64_t IZorAcFunction::ValueType()
{
    return ZorAcValueType::kNone;
}
