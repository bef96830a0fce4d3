/*
 * Turns a series into a real function of a time argument X and evaluates it through two item
 * caches. One cache holds the fetched series table, wrapped as a table function source. The other
 * holds the table function built from that source for the current date, X and the spline option. A
 * procedure object sits in front, reading a call's X and labelled options and handing them to
 * MakeTimeSeriesFunction. Functions compare and hash by options, series and X, so Rebuild can swap
 * operands, and the caches, made on the first evaluation, are keyed by the same fields.
 */
#include "model/TimeSeries/TimeSeriesFunction.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/Tables/TableFunction.h"
#include "model/Tables/TableFunctionSource.h"

#include <cstdint>
#include <utility>

namespace {

// Where a bad argument is reported.
constexpr uint64_t kNoXSite = 0x8a06207d36834272;
constexpr uint64_t kXRefusedSite = 0x6d7771fe0e602d7a;
constexpr uint64_t kXKindSite = 0xf33fc329cddd56b8;
constexpr uint64_t kOtherLabelSite = 0x14a12c34536e647c;
constexpr uint64_t kXMissingSite = 0x215be7ba5794b2ff;
constexpr uint64_t kNoIntervalSite = 0x2aee5a72b298ae6;

// Added to twice the cost of X when the structure is set.
constexpr double kOwnCost = 75;

// The object an item cache holds as the class it was stored as; null for
// anything else.
template <class C>
C* StoredAs(IZorBase* stored)
{
    // Item caches hand back plain base objects, so the class id is checked before the downcast; an
    // empty cache or an object of another class gives null.
    const auto id = CZorPtr<IZorClassId>::Query(stored);
    if (!id || id->GetClassId() != C::kClassId)
        return nullptr;
    return static_cast<C*>(CZorObject::FromClassId(id.Get()));
}

} // namespace

CQmcxTimeSeriesFunction::CQmcxTimeSeriesFunction(IQmcxSession* session, IQmcxAcTimeSeries* series, IZorAcrValue* x,
                                                 const QmcxSeriesOptions& options)
    : session_(session), series_(series), x_(x), options_(options)
{
    // The hash sums the class id, the options' hash and the hashes of X and the series; the
    // session is left out. The cost is 2 * cost(X) + 75, so an X of cost 10 gives 95.
    SetStructure(kClassId + QmcxHashSeriesOptions(options_) + ZorComparable::Hash(x_.Get()) +
                     ZorComparable::Hash(series_.Get()),
                 2 * x_->Cost() + kOwnCost);
}

int64_t CQmcxTimeSeriesFunction::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxTimeSeriesFunction&>(other);
    if (const int64_t c = QmcxCompareSeriesOptions(options_, that.options_))
        return c;
    if (const int64_t c = ZorComparable::Compare(series_.Get(), that.series_.Get()))
        return c;
    return ZorComparable::Compare(x_.Get(), that.x_.Get());
}

void CQmcxTimeSeriesFunction::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, series_.Get());
    XZorArray::Append(b, x_.Get());
    XZorArray::Freeze(b, out);
}

void CQmcxTimeSeriesFunction::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    // A count other than 2 is traced; missing elements become null.
    if (count != 2)
        ZOR_TRACE();
    const auto series = count > 0 ? ZorArrayGetAs<IQmcxAcTimeSeries>(operands, 0) : CZorPtr<IQmcxAcTimeSeries>();
    const auto x = count > 1 ? ZorArrayGetAs<IZorAcrValue>(operands, 1) : CZorPtr<IZorAcrValue>();
    CZorPtr<IZorAcOperator> rebuilt;
    // Without a series, or when MakeTimeSeriesFunction refuses a null X, the function keeps itself
    // rather than failing.
    if (!series) {
        ZOR_TRACE();
        out.Assign(this);
        return;
    }
    if (MakeTimeSeriesFunction(session_.Get(), series.Get(), x.Get(), options_, rebuilt)) {
        out.Assign(this);
        return;
    }
    out.QueryFrom(rebuilt.Get());
}

void CQmcxTimeSeriesFunction::MakeCaches()
{
    // The series cache is keyed on options and series and follows the series' dependencies. The
    // table cache is keyed on options, X and series and also follows X and the date, so a new date
    // rebuilds the table function but reuses the fetched series.
    const QmcxDependencyFlags a = session_->GetDependencyFlags(series_.Get());
    const auto seriesKey = QmcxSeriesCacheKey(kClassId, options_, {series_.Get()});
    session_->GetItemCache(seriesCache_, seriesKey.Get(), a);
    const auto tableKey = QmcxSeriesCacheKey(kClassId, options_, {x_.Get(), series_.Get()});
    session_->GetItemCache(tableCache_, tableKey.Get(),
                           session_->GetDependencyFlags(x_.Get()) | QmcxDependsOn::kDate | a);
}

double CQmcxTimeSeriesFunction::Evaluate(ZorAcEvaluationContext& context)
{
    if (!tableCache_)
        MakeCaches();
    CZorPtr<IZorBase> stored;
    tableCache_->Get(stored, context);
    if (context.Failed())
        return 0;
    // On a hit the built table function is evaluated straight away; on a miss the source and then
    // the table function are made and stored.
    CQmcxTableFunction* function = StoredAs<CQmcxTableFunction>(stored.Get());
    if (!function) {
        CZorPtr<IZorBase> storedSource;
        seriesCache_->Get(storedSource, context);
        if (context.Failed())
            return 0;
        CZorPtr<CQmcxTableFunctionSource> source;
        source.Assign(StoredAs<CQmcxTableFunctionSource>(storedSource.Get()));
        if (!source) {
            CZorPtr<IZorLabTableFunction> table;
            // A failed fetch is stored in the series cache as well as set in the context.
            if (auto rc = QmcxFetchSeriesTable(session_.Get(), series_.Get(), options_, table)) {
                seriesCache_->StoreError(rc.Get());
                context.SetError(std::move(rc));
                return 0;
            }
            // The fetched table is wrapped as a source once and then serves every later date.
            source = ZorNew<CQmcxTableFunctionSource>(table.Get());
            seriesCache_->StoreValue(source->AsBase());
        }
        double date = 0;
        if (!QmcxCurrentDateSeconds(session_.Get(), context, date))
            return 0;
        // Built from the source, the current date, X and options.spline, then stored in the table
        // cache and evaluated at once.
        const auto made = ZorNew<CQmcxTableFunction>(source.Get(), date, x_.Get(), options_.spline);
        tableCache_->StoreValue(made->AsBase());
        return made->Evaluate(context);
    }
    return function->Evaluate(context);
}

void CQmcxTimeSeriesFunction::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    if (ZorComparable::Compare(AsBase(), variable) == 0) {
        out = ZorAcMakeRealConstant(1);
        return;
    }
    CZorPtr<IZorAcrValue> d;
    // X's derivative is expected to be zero; a nonzero one is only traced, and the result is still
    // 0.
    x_->Derivative(variable, d);
    if (!ZorAcIsZeroConstant(d.Get()))
        ZOR_TRACE();
    out = ZorAcMakeZeroConstant();
}

CZorPtr<IZorRc> MakeTimeSeriesFunction(IQmcxSession* session, IQmcxAcTimeSeries* series, IZorAcrValue* x,
                                       const QmcxSeriesOptions& options, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // out was reset first, so it stays null on this failure.
    if (!x) {
        ZOR_TRACE();
        return ZorAccRcNew(kNoXSite, ZorAccErrorCode::kMissingArgument, u"X");
    }
    out = ZorNew<CQmcxTimeSeriesFunction>(session, series, x, options);
    return nullptr;
}

CQmcxTimeSeriesProcedureFunction::CQmcxTimeSeriesProcedureFunction(IQmcxSession* session,
                                                                   IQmcxAcTimeSeries* series, bool acceptsX,
                                                                   const QmcxSeriesOptions& options)
    : session_(session), series_(series), acceptsX_(acceptsX), options_(options)
{
}

int64_t CQmcxTimeSeriesProcedureFunction::Compare(IZorClassId* other)
{
    if (!other || other->GetClassId() != kClassId) {
        // Comparing with another class is traced, then ordered by class id.
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    auto& that = *static_cast<CQmcxTimeSeriesProcedureFunction*>(CZorObject::FromClassId(other));
    if (const int64_t c = QmcxCompareSeriesOptions(options_, that.options_))
        return c;
    return ZorComparable::Compare(series_.Get(), that.series_.Get());
}

uint64_t CQmcxTimeSeriesProcedureFunction::Hash()
{
    // The session and acceptsX_ are left out, matching Compare.
    return kClassId + QmcxHashSeriesOptions(options_) + ZorComparable::Hash(series_.Get());
}

CZorPtr<IZorRc> CQmcxTimeSeriesProcedureFunction::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcrValue> x;
    // Unlabeled or X arguments give X, refused while this procedure does not accept X yet. Other
    // labels go to QmcxReadSeriesOption, which writes into options_ as it reads; labels it does
    // not know are refused.
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            CZorPtr<IZorRc> failure;
            if (!label || ZorAcLabelIs(label, u"X")) {
                if (!acceptsX_)
                    return ZorAccRcNew(kXRefusedSite, ZorAccErrorCode::kUnknownArgumentLabel,
                                       ZorAcLabelText(label));
                x.QueryFrom(value);
                if (!x)
                    return ZorAccRcNew(kXKindSite, ZorAccErrorCode::kArgumentType, u"X");
                return nullptr;
            }
            if (QmcxReadSeriesOption(label, value, true, options_, failure))
                return failure;
            return ZorAccRcNew(kOtherLabelSite, ZorAccErrorCode::kUnknownArgumentLabel, label->GetText());
        }))
        return rc;
    // When X is not accepted yet, a procedure that accepts it is returned with the options just
    // read. Function(Ln: 1) gives a procedure with ln = 1 that a second call with X turns into a
    // function.
    if (!acceptsX_) {
        out = ZorNew<CQmcxTimeSeriesProcedureFunction>(session_.Get(), series_.Get(), true, options_);
        return nullptr;
    }
    if (!x)
        return ZorAccRcNew(kXMissingSite, ZorAccErrorCode::kUnknownArgumentLabel, u"X");
    // Volatility 1 needs a positive Interval; 0, negative values and NaN all fail, since
    // !(interval > 0) holds for each.
    if (options_.volatility == 1 && !(options_.interval > 0))
        return ZorAccRcNew(kNoIntervalSite, ZorAccErrorCode::kMissingArgument, u"Interval");
    return MakeTimeSeriesFunction(session_.Get(), series_.Get(), x.Get(), options_, out);
}
