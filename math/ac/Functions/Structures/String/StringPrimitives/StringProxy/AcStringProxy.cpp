/*
 * A string leaf whose result is set from outside: Evaluate reports the held error if there is one,
 * else the held value. Its identity, hash and order rest on a generated unique name.
 */
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/UniqueName.h"

CZorAcStringProxy::CZorAcStringProxy([[maybe_unused]] const char16_t* text)
    : name_(ZorAcMakeUniqueName(u"_CurrentSymbol"))
{
    if (!name_)
        ZOR_TRACE();
    SetStructure(kClassId + (name_ ? ZorComparable::Hash(name_.Get()) : 0), 2);
}

void CZorAcStringProxy::Evaluate(ZorAcEvaluationContext& context, CZorPtr<IZorString>& out)
{
    // The error is checked first, so it wins over a value set at the same time.
    if (error_) {
        context.SetError(error_.Get());
        out.Reset();
        return;
    }
    out = value_;
}

int64_t CZorAcStringProxy::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(name_.Get(), static_cast<CZorAcStringProxy&>(other).name_.Get());
}
