/*
 * Implements the real-valued interval over a date function, and its factory. MakeDateInterval
 * folds an absent date or a date constant into a real constant when the node is built. It wraps
 * any other date function in a CZorAcDateProxyInterval, which reads the date at each Evaluate. The
 * node's one operand is its date function, and Rebuild goes back through MakeDateInterval, so
 * rebuilding over a constant yields a real constant.
 */
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"

CZorAcDateProxyInterval::CZorAcDateProxyInterval(IZorBase* date)
{
    date_.QueryFrom(date);
    if (!date_)
        ZOR_TRACE();
    // Hashes by the date function, which is also what CompareSameClass compares.
    SetStructure(kClassId + ZorComparable::Hash(date_.Get()), 10);
}

void CZorAcDateProxyInterval::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 1);
    b->Set(0, date_.Get());
    XZorArray::Freeze(b, out);
}

void CZorAcDateProxyInterval::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // A null array counts as empty, so a missing operand ends as the zero constant from
    // MakeDateInterval.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    const auto date = count > 0 ? ZorArrayGetAs<IZorAcDateValue>(operands, 0) : CZorPtr<IZorAcDateValue>();
    out = MakeDateInterval(date.Get());
}

void CZorAcDateProxyInterval::Text(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"DateProxyInterval");
}

double CZorAcDateProxyInterval::Evaluate(ZorAcEvaluationContext& context)
{
    if (!date_)
        return 0;
    CZorPtr<IZorDate> date;
    date_->Evaluate(context, date);
    // A failed context and a placeholder without a value both give 0; any failure stays recorded
    // in the context.
    if (context.Failed() || !date)
        return 0;
    // For example, a time of 90000000 microseconds gives 90.0 seconds.
    return ZorAcSecondsOfTime(date->GetTime());
}

void CZorAcDateProxyInterval::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // Memoized by node and variable, so an interval shared across a tree is differentiated once
    // per outermost call.
    ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out, [&](CZorPtr<IZorAcrValue>& d) {
        // The date function also counts as the variable, so differentiating with respect to a
        // placeholder gives 1 through this node.
        const bool isVariable = ZorComparable::Compare(AsBase(), variable) == 0 ||
                                (date_ && ZorComparable::Compare(date_.Get(), variable) == 0);
        d = isVariable ? ZorAcMakeRealConstant(1.0) : ZorAcMakeZeroConstant();
    });
}

int64_t CZorAcDateProxyInterval::CompareSameClass(CZorObject& other)
{
    return ZorComparable::Compare(date_.Get(), static_cast<CZorAcDateProxyInterval&>(other).date_.Get());
}

CZorPtr<IZorAcrValue> MakeDateInterval(IZorBase* date)
{
    if (!date)
        return ZorAcMakeZeroConstant();
    if (const auto constant = CZorPtr<IZorAcDateConstant>::Query(date)) {
        CZorPtr<IZorDate> value;
        constant->Value(value);
        // The constant's seconds become a fixed real now, so no interval node is built for it.
        return value ? ZorAcMakeRealConstant(ZorAcSecondsOfTime(value->GetTime())) : ZorAcMakeZeroConstant();
    }
    const auto function = CZorPtr<IZorAcDateValue>::Query(date);
    if (!function) {
        ZOR_TRACE();
        return ZorAcMakeZeroConstant();
    }
    // The queries above ensure the constructor receives a date function here, so it does not
    // trace.
    return ZorNew<CZorAcDateProxyInterval>(function.Get());
}
