/*
 * Evaluates the first or second derivative of a table function's reading, sharing its Locate step
 * and its stop at the current date's point. The first derivative is the slope of the segment
 * holding the time, and the second is the change from the previous segment's slope. Derivative
 * goes from first to second order by the chain rule and stops there.
 */
#include "model/Tables/TableFunctionDf.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/Tables/TableFunction.h"

#include <utility>

namespace {

constexpr uint64_t kFutureSite = 0xdbf046b87643f93f;

} // namespace

CQmcxTableFunctionDf::CQmcxTableFunctionDf(CQmcxTableFunction* function, int32_t order)
    : function_(function), order_(order)
{
    // Costs 15 more than the function it differentiates.
    SetStructure(kClassId, function_->Cost() + 15);
}

uint64_t CQmcxTableFunctionDf::Hash()
{
    ZOR_TRACE();
    return kClassId;
}

int64_t CQmcxTableFunctionDf::CompareSameClass(CZorObject&)
{
    ZOR_TRACE();
    return 0;
}

void CQmcxTableFunctionDf::Operands(CZorPtr<IZorArray>& out)
{
    out = ZorAcrArrayOf({function_.Get()});
}

void CQmcxTableFunctionDf::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    CZorPtr<IZorClassId> element;
    if (count > 0)
        element = ZorArrayGetAs<IZorClassId>(operands, 0);
    if (!element || element->GetClassId() != CQmcxTableFunction::kClassId) {
        ZOR_TRACE();
        out.Assign(this);
        return;
    }
    out = ZorNew<CQmcxTableFunctionDf>(static_cast<CQmcxTableFunction*>(CZorObject::FromClassId(element.Get())),
                                       order_);
}

double CQmcxTableFunctionDf::Evaluate(ZorAcEvaluationContext& context)
{
    double s = 0;
    uint64_t i = 0;
    // Its own future-data site tells a failure here apart from one in the function itself.
    if (!function_->Locate(context, kFutureSite, s, i))
        return 0;
    const CQmcxTableFunctionSource& source = function_->Source();
    IZorLabTableFunction& table = *source.Table();
    // The function is constant after a lone point, so the derivative is 0 there and unknown where
    // the function is unknown.
    if (source.Cells() == 1) {
        if (source.X(0) < s - kQmcxTableTolerance)
            return 0;
        context.SetError(ZorAcUnknownValueRc());
        return 0;
    }
    const double t = s + source.Origin();
    const uint64_t p = function_->Position();
    for (; i < p; ++i) {
        double xi = 0;
        double yi = 0;
        double xn = 0;
        double yn = 0;
        table.GetPoint(i, &xi, &yi);
        table.GetPoint(i + 1, &xn, &yn);
        // Segments ending at or before t are skipped; the first that ends after t holds the time.
        if (xn <= t)
            continue;
        const double slope = (yn - yi) / (xn - xi);
        if (order_ == kFirst)
            return slope;
        // The first segment has no predecessor, so its second derivative reads as 0.
        if (i == 0)
            return 0;
        double xp = 0;
        double yp = 0;
        table.GetPoint(i - 1, &xp, &yp);
        // Twice the change of slope over the span of both segments. Example: points (0, 0), (1,
        // 1), (2, 4) and t = 1.5 give slope 3 and previous slope 1, so 2·(3 − 1)/2 = 2.
        return 2 * (slope - (yi - yp) / (xi - xp)) / (xn - xp);
    }
    // At or after the current date's point the function is constant, so both derivatives are 0.
    return 0;
}

void CQmcxTableFunctionDf::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    if (ZorComparable::Compare(AsBase(), variable) == 0) {
        out = ZorAcMakeRealConstant(1);
        return;
    }
    if (order_ != kFirst) {
        // No third derivative.
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    CZorPtr<IZorAcrValue> d;
    function_->Argument()->Derivative(variable, d);
    // A null derivative of X is traced and read as 0.
    if (!d) {
        ZOR_TRACE();
        out = ZorAcMakeZeroConstant();
        return;
    }
    // The derivative of the first derivative is the second derivative times dX.
    const auto second = ZorNew<CQmcxTableFunctionDf>(function_.Get(), kSecond);
    MakeProduct(second.Get(), d.Get(), out);
}
