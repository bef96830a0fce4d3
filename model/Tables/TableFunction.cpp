/*
 * Evaluates a series at a time counted back from a fixed current date, by linear interpolation or
 * as a step function. The constructor uses the source's grid once to find the last point at or
 * before the date. Locate turns each evaluation's argument into a time and a starting index.
 * Evaluate scans forward from that index but never past that point, so later points are never
 * read. Derivative applies the chain rule through a first-order derivative object that reuses
 * Locate.
 */
#include "model/Tables/TableFunction.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/Interface/ModelErrors.h"
#include "model/Tables/TableFunctionDf.h"

#include <cmath>
#include <utility>

namespace {

constexpr uint64_t kFutureSite = 0x92fd0581cd245357;
constexpr const char16_t* kFutureNote = u"TimeSeries.Function";

} // namespace

CQmcxTableFunction::CQmcxTableFunction(CQmcxTableFunctionSource* source, double date, IZorAcrValue* x,
                                       int32_t spline)
    : source_(source), x_(x), date_(date), spline_(spline)
{
    if (!x_) {
        ZOR_TRACE();
        x_ = ZorAcMakeZeroConstant();
    }
    // offset_ is the date measured from the table's first point; a date before the table is traced
    // and clamped to 0, so X = 0 then reads the first point.
    offset_ = date_ - source_->Origin();
    if (offset_ < 0) {
        ZOR_TRACE();
        offset_ = 0;
    }
    if (source_->Cells() > 1) {
        const uint64_t k = source_->CellOf(offset_);
        // Starts one point before the grid's entry and scans forward, so position_ ends as the
        // last point whose time is at most date_ plus the tolerance.
        uint64_t i = source_->Grid(k);
        if (i >= 1)
            --i;
        position_ = i;
        for (; i < source_->Count(); ++i) {
            if (source_->X(i) - kQmcxTableTolerance > date_)
                break;
            position_ = i;
        }
    }
    // The cost grows with the logarithm of the position: position 0 gives 9·ln 10 + 15 ≈ 35.7.
    SetStructure(kClassId, 9 * std::log(static_cast<double>(position_) + 10) + 15);
}

uint64_t CQmcxTableFunction::Hash()
{
    ZOR_TRACE();
    return kClassId;
}

int64_t CQmcxTableFunction::CompareSameClass(CZorObject&)
{
    ZOR_TRACE();
    return 0;
}

void CQmcxTableFunction::Operands(CZorPtr<IZorArray>& out)
{
    out = ZorAcrArrayOf({x_.Get()});
}

void CQmcxTableFunction::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // A missing or empty operand array gives a null X, which the constructor traces and replaces
    // with 0; extra operands are traced and ignored.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    CZorPtr<IZorAcrValue> x;
    if (count > 0)
        x = ZorArrayGetAs<IZorAcrValue>(operands, 0);
    out = ZorNew<CQmcxTableFunction>(source_.Get(), date_, x.Get(), spline_);
}

bool CQmcxTableFunction::Locate(ZorAcEvaluationContext& context, uint64_t futureSite, double& s, uint64_t& i)
{
    const double v = x_->Evaluate(context);
    if (context.Failed())
        return false;
    // NaN is the unknown value, not a failure.
    if (std::isnan(v)) {
        context.SetError(ZorAcUnknownValueRc());
        return false;
    }
    // X counts backwards from the date, so a positive X beyond the tolerance asks for data after
    // the current date. Example: X = -86400 with offset_ = 172800 gives s = 86400, one day after
    // the first point.
    if (v > kQmcxTableTolerance) {
        context.Fail(futureSite, QmcxCodeFutureData, kFutureNote);
        return false;
    }
    s = v + offset_;
    const uint64_t cells = source_->Cells();
    if (cells == 0) {
        context.SetError(ZorAcUnknownValueRc());
        return false;
    }
    i = 0;
    if (cells == 1)
        return true;
    const uint64_t k = source_->CellOf(s);
    // Cell 0 also takes negative times; only there can s lie before the first point, which reads
    // as unknown.
    if (k == 0 && s < -kQmcxTableTolerance) {
        context.SetError(ZorAcUnknownValueRc());
        return false;
    }
    i = source_->Grid(k);
    return true;
}

double CQmcxTableFunction::Evaluate(ZorAcEvaluationContext& context)
{
    double s = 0;
    uint64_t i = 0;
    if (!Locate(context, kFutureSite, s, i))
        return 0;
    IZorLabTableFunction& table = *source_->Table();
    // With one point the source's origin is 0, so s is already an absolute time here.
    if (source_->Cells() == 1) {
        double x0 = 0;
        double y0 = 0;
        table.GetPoint(0, &x0, &y0);
        // A lone point counts only when it lies clearly before the time asked for.
        if (x0 < s - kQmcxTableTolerance)
            return y0;
        context.SetError(ZorAcUnknownValueRc());
        return 0;
    }
    // t is absolute again, so it can be compared with the points' own x.
    const double t = s + source_->Origin();
    // Each step looks at the segment from point i to i + 1 and stops at position_. Example: points
    // (0, 1) and (10, 3) with t = 4 give 1 + 2·4/10 = 1.8 with the spline, and 1 as a step.
    for (; i < position_; ++i) {
        double xi = 0;
        double yi = 0;
        double xn = 0;
        double yn = 0;
        table.GetPoint(i, &xi, &yi);
        table.GetPoint(i + 1, &xn, &yn);
        if (xn > t) {
            const double r = t - xi;
            // A time outside the segment beyond the tolerance is only traced; the value is still
            // computed.
            if (r < -kQmcxTableTolerance || r > xn - xi + kQmcxTableTolerance)
                ZOR_TRACE();
            return spline_ == kSpline ? yi + (yn - yi) * r / (xn - xi) : yi;
        }
    }
    // Beyond the last segment before position_, the value stays at the current date's point.
    double y = 0;
    table.GetPoint(position_, nullptr, &y);
    return y;
}

void CQmcxTableFunction::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // Differentiating by this very function gives 1.
    if (ZorComparable::Compare(AsBase(), variable) == 0) {
        out = ZorAcMakeRealConstant(1);
        return;
    }
    CZorPtr<IZorAcrValue> d;
    x_->Derivative(variable, d);
    // A constant argument gives a zero constant without building a derivative object.
    if (ZorAcIsZeroConstant(d.Get())) {
        out = ZorAcMakeZeroConstant();
        return;
    }
    const auto df = ZorNew<CQmcxTableFunctionDf>(this, CQmcxTableFunctionDf::kFirst);
    // The chain rule: the table's first derivative at X times dX.
    MakeProduct(df.Get(), d.Get(), out);
}
