/*
 * Implements the real register, which pairs a real expression with the real proxy that rewritten
 * trees read. Compute evaluates the expression and stores its value and return code in that proxy.
 * Rebuild replaces the expression but keeps the same proxy, so trees that already read the proxy
 * follow the new register. The structure hash and the cost are fixed in the constructor from both
 * parts.
 */
#include "math/ac/Optimization/Register/Real/AcrOptRegister.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "math/ac/Compiler/Error/AccErrors.h"

#include <utility>

CZorAcrOptRegister::CZorAcrOptRegister(IZorAcrValue* expression, IZorAcrProxy* proxy)
    : expression_(expression), proxy_(proxy)
{
    if (!expression_ || !proxy_)
        ZOR_TRACE();
    // The hash is the class id plus both parts' hashes. The cost is the expression's cost plus a
    // fixed 17, so an expression of cost 6 gives 23 and an absent one gives 17.
    SetStructure(kClassId + ZorComparable::Hash(expression) + ZorComparable::Hash(proxy),
                 (expression ? expression->Cost() : 0.0) + 17.0);
}

void CZorAcrOptRegister::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, expression_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcrOptRegister::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    if (!operands || operands->GetCount() != 1) {
        ZOR_TRACE();
        out.Assign(this);
        return;
    }
    const auto expression = ZorArrayGetAs<IZorAcrValue>(operands, 0);
    if (!expression)
        ZOR_TRACE();
    // The proxy is passed on unchanged rather than made anew; a fresh proxy would leave every
    // rewritten tree reading a proxy that nothing computes.
    out = ZorNew<CZorAcrOptRegister>(expression.Get(), proxy_.Get());
}

void CZorAcrOptRegister::Text(CZorPtr<IZorString>& out)
{
    CZorPtr<IZorString> name;
    if (proxy_)
        proxy_->Text(name);
    CZorPtr<CZorString> b;
    XZorString::FromText(b, u"OptRealRegister[");
    XZorString::Append(b, name ? name->GetText() : nullptr);
    XZorString::Append(b, u"]");
    XZorString::Freeze(b, out);
}

void CZorAcrOptRegister::Compute(ZorAcEvaluationContext& slot)
{
    slot.Clear();
    double value = 0;
    if (expression_ && proxy_) {
        value = expression_->Evaluate(slot);
        // A failed evaluation stores 0, not whatever value the expression returned while failing.
        if (slot.Failed())
            value = 0;
    } else {
        slot.Fail(ZOR_SITE("AcrOptRegister.cpp:Incomplete"), ZorAccErrorCode::kUnexpected, u"OptRealRegister");
    }
    // Without a proxy there is nowhere to store anything; the failure code stays in the slot for
    // the caller to read.
    if (!proxy_)
        return;
    proxy_->SetValue(value);
    // The slot's code, null on success, replaces any code left in the proxy by an earlier
    // computation.
    proxy_->SetError(slot.Error());
}

int64_t CZorAcrOptRegister::CompareSameClass(CZorObject& other)
{
    const auto& that = static_cast<CZorAcrOptRegister&>(other);
    // Proxies are compared first, so two registers differ whenever their proxies differ, even over
    // equal expressions.
    if (const int64_t order = ZorComparable::Compare(proxy_.Get(), that.proxy_.Get()))
        return order;
    return ZorComparable::Compare(expression_.Get(), that.expression_.Get());
}
