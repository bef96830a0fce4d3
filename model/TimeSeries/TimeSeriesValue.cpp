/*
 * Represents the current value of a time series as a formula operator. CQmcxTimeSeriesValue is
 * identified by class id, options and series, which feed its structure hash, its ordering and the
 * key of an item cache. Evaluate fetches the series table at most once per cache context and then
 * picks the point at the current date. CQmcxTimeSeriesProcedureValue is the callable form: Call
 * merges labelled arguments into its options, requires an interval when volatility is on, and
 * passes the options to MakeTimeSeriesValue.
 */
#include "model/TimeSeries/TimeSeriesValue.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include <cstdint>
#include <utility>

namespace {

// Where a bad argument is reported.
constexpr uint64_t kUnlabelledSite = 0x2240926c64ada038;
constexpr uint64_t kOtherLabelSite = 0x39905757bfa9b568;
constexpr uint64_t kNoIntervalSite = 0x2f853d5938b035c8;

constexpr double kValueCost = 75;

} // namespace

CQmcxTimeSeriesValue::CQmcxTimeSeriesValue(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                           const QmcxSeriesOptions& options)
    : session_(session), series_(series), options_{options.ln, 0, options.volatility, options.interval}
{
    // options_ has its second field forced to 0 in the initializer, so values that differ only
    // there hash, compare and share a cache alike. This sum is the same one
    // CQmcxTimeSeriesProcedureValue::Hash returns.
    SetStructure(kClassId + QmcxHashSeriesOptions(options_) + ZorComparable::Hash(series_.Get()), kValueCost);
    const auto key = QmcxSeriesCacheKey(kClassId, options_, {series_.Get()});
    // The key is built from the same class id, options and series as the structure. The series'
    // dependency flags decide which session changes select a different memo of the fetched table.
    session_->GetItemCache(tableCache_, key.Get(), session_->GetDependencyFlags(series_.Get()));
}

int64_t CQmcxTimeSeriesValue::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxTimeSeriesValue&>(other);
    // Options decide first and the series breaks ties, the same inputs the structure hash uses, so
    // objects that compare equal also hash equal.
    if (const int64_t c = QmcxCompareSeriesOptions(options_, that.options_))
        return c;
    return ZorComparable::Compare(series_.Get(), that.series_.Get());
}

void CQmcxTimeSeriesValue::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, series_.Get());
    XZorArray::Freeze(b, out);
}

void CQmcxTimeSeriesValue::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    // Null operands count as none. A count other than 1 is only traced; the first operand is still
    // used when present.
    const uint64_t count = operands ? operands->GetCount() : 0;
    if (count != 1)
        ZOR_TRACE();
    const auto series = count > 0 ? ZorArrayGetAs<IQmcxAcTimeSeries>(operands, 0) : CZorPtr<IQmcxAcTimeSeries>();
    // With no series to rebuild over, this object is returned unchanged.
    if (!series) {
        ZOR_TRACE();
        out.Assign(this);
        return;
    }
    CZorPtr<IZorAcOperator> rebuilt;
    // Making a current value always succeeds.
    (void)MakeTimeSeriesValue(session_.Get(), series.Get(), options_, rebuilt);
    // QueryFrom gives out the rebuilt operator as an IZorAcFunction.
    out.QueryFrom(rebuilt.Get());
}

double CQmcxTimeSeriesValue::Evaluate(ZorAcEvaluationContext& context)
{
    CZorPtr<IZorBase> stored;
    tableCache_->Get(stored, context);
    // A table-fetch error stored earlier under this context comes back through context, so it is
    // reported again without another fetch.
    if (context.Failed())
        return 0;
    // Borrowed from stored, which holds it to the end: this runs for every
    // point, where a count taken and given back costs more than the look-up.
    auto* table = stored ? static_cast<IZorLabTableFunction*>(stored->QueryInterface(IZorLabTableFunction::kIid))
                         : nullptr;
    CZorPtr<IZorLabTableFunction> fetched;
    if (!table) {
        // On a miss, the fetch result is memoized either way. A failure is stored as an error, so
        // later evaluations in the same context fail at once instead of fetching again.
        if (auto rc = QmcxFetchSeriesTable(session_.Get(), series_.Get(), options_, fetched)) {
            tableCache_->StoreError(rc.Get());
            context.SetError(std::move(rc));
            return 0;
        }
        tableCache_->StoreValue(fetched.Get());
        table = fetched.Get();
    }
    double date = 0;
    if (!QmcxCurrentDateSeconds(session_.Get(), context, date))
        return 0;
    // Without this check an empty table would reach FindIndex and GetPoint.
    if (table->GetCount() == 0) {
        context.SetError(ZorAcUnknownValueRc());
        return 0;
    }
    double x = 0;
    double y = 0;
    table->GetPoint(table->FindIndex(date), &x, &y);
    // This catches a date before the first point: if that point sits at x = 100 and the date is
    // 50, then 50 < 100 and the value is unknown.
    if (date < x) {
        context.SetError(ZorAcUnknownValueRc());
        return 0;
    }
    return y;
}

void CQmcxTimeSeriesValue::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // The current value is treated as an independent variable: d/dv is 1 when v is structurally
    // this object, otherwise 0.
    out = ZorComparable::Compare(AsBase(), variable) == 0 ? ZorAcMakeRealConstant(1) : ZorAcMakeZeroConstant();
}

CZorPtr<IZorRc> MakeTimeSeriesValue(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                    const QmcxSeriesOptions& options, CZorPtr<IZorAcOperator>& out)
{
    out = ZorNew<CQmcxTimeSeriesValue>(session, series, options);
    return nullptr;
}

CQmcxTimeSeriesProcedureValue::CQmcxTimeSeriesProcedureValue(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                                             double interval)
    : session_(session), series_(series), options_{1, 0, 1, interval}
{
}

int64_t CQmcxTimeSeriesProcedureValue::Compare(IZorClassId* other)
{
    // Objects of another class, and null, order by class id alone, with a trace.
    if (!other || other->GetClassId() != kClassId) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = *static_cast<CQmcxTimeSeriesProcedureValue*>(CZorObject::FromClassId(other));
    if (const int64_t c = QmcxCompareSeriesOptions(options_, that.options_))
        return c;
    return ZorComparable::Compare(series_.Get(), that.series_.Get());
}

uint64_t CQmcxTimeSeriesProcedureValue::Hash()
{
    return kClassId + QmcxHashSeriesOptions(options_) + ZorComparable::Hash(series_.Get());
}

CZorPtr<IZorRc> CQmcxTimeSeriesProcedureValue::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    // out is cleared first, so it stays empty when any argument check fails.
    out.Reset();
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (!label)
                return ZorAccRcNew(kUnlabelledSite, ZorAccErrorCode::kUnknownArgumentLabel);
            CZorPtr<IZorRc> failure;
            // The reader returns true when it knows the label; failure then holds its verdict, and
            // a null failure accepts the argument.
            if (QmcxReadSeriesOption(label, value, false, options_, failure))
                return failure;
            return ZorAccRcNew(kOtherLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
        }))
        return rc;
    // When volatility stays on (its default is 1), an interval is required. The !(>0) test rejects
    // 0, negative intervals and NaN, so a zero interval reports a missing Interval.
    if (options_.volatility == 1 && !(options_.interval > 0))
        return ZorAccRcNew(kNoIntervalSite, ZorAccErrorCode::kMissingArgument, u"Interval");
    return MakeTimeSeriesValue(session_.Get(), series_.Get(), options_, out);
}
