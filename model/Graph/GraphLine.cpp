/*
 * Implements the line formula object. The constructor passes SetStructure a sum of the class id,
 * the kind and the hashes of value and width. Operands and Rebuild let formula rewriting take a
 * line apart and build it again with new symbol, value and width while keeping its period and
 * kind. CompareSameClass orders two lines field by field.
 */
#include "model/Graph/GraphLine.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"

namespace {

uint64_t HashOf(IZorBase* function)
{
    // An operand that does not answer IZorComparable adds 0 to the structure sum.
    const auto comparable = CZorPtr<IZorComparable>::Query(function);
    return comparable ? comparable->Hash() : 0;
}

} // namespace

CQmcxGraphLineToInstance::CQmcxGraphLineToInstance(IZorAcStringVariable* symbol, IZorAcrValue* value,
                                                   IZorAcrValue* width, double period, uint8_t kind)
    : symbol_(symbol), value_(value), width_(width), period_(period), kind_(kind)
{
    // The symbol and period_ are left out of the sum, so lines that differ only there get the same
    // one; CompareSameClass still tells different symbols apart.
    SetStructure(kClassId + kind + HashOf(value) + HashOf(width), 1.0);
}

void CQmcxGraphLineToInstance::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, symbol_.Get());
    XZorArray::Append(b, value_.Get());
    XZorArray::Append(b, width_.Get());
    XZorArray::Freeze(b, out);
}

void CQmcxGraphLineToInstance::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    // A wrong count is traced, not refused: each operand past the end becomes null.
    if (count != 3)
        ZOR_TRACE();
    const auto symbol = count > 0 ? ZorArrayGetAs<IZorAcStringVariable>(operands, 0) : CZorPtr<IZorAcStringVariable>();
    const auto value = count > 1 ? ZorArrayGetAs<IZorAcrValue>(operands, 1) : CZorPtr<IZorAcrValue>();
    const auto width = count > 2 ? ZorArrayGetAs<IZorAcrValue>(operands, 2) : CZorPtr<IZorAcrValue>();
    // period_ and kind_ are not operands, so the rebuilt line takes them from this one.
    out.Assign(static_cast<IQmcxGraphLineToInstance*>(
        ZorNew<CQmcxGraphLineToInstance>(symbol.Get(), value.Get(), width.Get(), period_, kind_).Get()));
}

bool CQmcxGraphLineToInstance::IsActualPriceChangeRate(double* period)
{
    if (period)
        *period = period_;
    // Any nonzero kind counts; the Graph procedures pass 0 for a value line and 1 for a
    // price-change-rate line.
    return kind_ != 0;
}

void CQmcxGraphLineToInstance::GetSymbol(CZorPtr<IZorString>& out)
{
    out.Reset();
    if (!symbol_)
        return;
    ZorAcEvaluationContext context;
    symbol_->Evaluate(context, out);
    // A failed evaluation gives null rather than whatever was partly written.
    if (context.Failed())
        out.Reset();
}

int64_t CQmcxGraphLineToInstance::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxGraphLineToInstance&>(other);
    if (const int64_t c = ZorComparable::Compare(value_.Get(), that.value_.Get()))
        return c;
    if (const int64_t c = ZorComparable::Compare(width_.Get(), that.width_.Get()))
        return c;
    if (const int64_t c = ZorComparable::Compare(symbol_.Get(), that.symbol_.Get()))
        return c;
    // Both kinds are uint8_t, so the difference lies in -255 to 255 and cannot overflow.
    return static_cast<int64_t>(kind_) - static_cast<int64_t>(that.kind_);
}
