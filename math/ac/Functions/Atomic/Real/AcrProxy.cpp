/*
 * Implements the real proxy, a leaf identified by its string name, with a structure value derived
 * from the name's hash. It returns whatever value the client last set and reports any held error
 * through the context. ZorAcMakeStdRealProxy builds the standard name from a numeric id.
 */
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/UniqueName.h"

CZorAcrProxy::CZorAcrProxy(const char16_t* text) : name_(ZorAcMakeUniqueName(text))
{
    if (!text)
        ZOR_TRACE();
    SetNameStructure();
}

CZorAcrProxy::CZorAcrProxy(IZorBase* name)
{
    name_.QueryFrom(name);
    if (!name_)
        ZOR_TRACE();
    SetNameStructure();
}

void CZorAcrProxy::SetNameStructure() noexcept
{
    // Without a name the structure is just the class id, so every nameless proxy gets the same
    // structure value.
    SetStructure(name_ ? kClassId + ZorComparable::Hash(name_.Get()) : kClassId, 1);
}

double CZorAcrProxy::Evaluate(ZorAcEvaluationContext& context)
{
    // On each evaluation the held error overwrites any code already in the context.
    if (error_)
        context.SetError(error_.Get());
    return value_;
}

void CZorAcrProxy::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    ZorAcLeafDerivative(AsBase(), variable, out);
}

int64_t CZorAcrProxy::CompareSameClass(CZorObject& other)
{
    // Names are compared structurally, not by identity, so two separately made proxies with equal
    // names compare 0.
    return ZorComparable::Compare(name_.Get(), static_cast<CZorAcrProxy&>(other).name_.Get());
}

CZorPtr<IZorAcrProxy> ZorAcMakeStdRealProxy(uint64_t id)
{
    CZorPtr<CZorString> b;
    XZorString::New(b);
    XZorString::Format(b, u"@#%I64X#W7vEn3U8SwzGL9bDf_StdRealProxy", id);
    CZorPtr<IZorString> name;
    XZorString::Freeze(b, name);
    return ZorNew<CZorAcrProxy>(static_cast<IZorBase*>(name.Get()));
}
