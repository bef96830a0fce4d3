/*
 * Builds the chain a formula follows from a series to one of its points. Events turns the series
 * into an events class, whose LastEvent and At members pick an event by how far back it lies from
 * the latest point, and whose Value and Age members give a real function. Each link carries the
 * same QmcxEventsOf (session, series, Required) and adds its own name, index or kind, which enter
 * its hash and comparison. Only the final structure reads data: it fetches the series' values into
 * an item cache, finds the latest point for the current date and steps back by the index.
 */
#include "model/TimeSeries/TimeSeriesEvents.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/Interface/ModelErrors.h"
#include "model/Resolution/ConstantArguments.h"
#include "model/Resolution/FormulaArguments.h"
#include "model/TimeSeries/SeriesOptions.h"

#include <cmath>
#include <utility>

namespace {

// The cost handed to SetStructure for every event structure.
constexpr double kEventCost = 75.0;
// How far the current date may lie before the first point and still see it.
constexpr double kFirstPointSlack = 0.01;
// 2^64: the first double no unsigned 64-bit count reaches.
constexpr double kCountLimit = 18446744073709551616.0;

// Orders by series first, then by Required; Required is 0 or 1, so the difference is -1, 0 or 1.
int64_t CompareSeriesAndRequired(const QmcxEventsOf& a, const QmcxEventsOf& b)
{
    if (const int64_t c = ZorComparable::Compare(a.series.Get(), b.series.Get()))
        return c;
    return static_cast<int64_t>(a.required) - static_cast<int64_t>(b.required);
}

// Returns -1, 0 or 1 instead of a difference, which for far-apart unsigned values would not fit an
// int64.
int64_t CompareUnsigned(uint64_t a, uint64_t b) noexcept
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

CQmcxTimeSeriesProcedureEvents::CQmcxTimeSeriesProcedureEvents(IQmcxSession* session, IQmcxAcTimeSeries* series)
    : session_(session), series_(series)
{
    // The object is still made; a null series is passed down the chain and fails only when an
    // event is evaluated.
    if (!series_)
        ZOR_TRACE();
}

uint64_t CQmcxTimeSeriesProcedureEvents::Hash()
{
    // Only the series enters the hash; the session is neither hashed nor compared.
    return kClassId + ZorComparable::Hash(series_.Get());
}

int64_t CQmcxTimeSeriesProcedureEvents::CompareFields(CQmcxStructuredObject& that)
{
    return ZorComparable::Compare(series_.Get(), static_cast<CQmcxTimeSeriesProcedureEvents&>(that).series_.Get());
}

CZorPtr<IZorRc> CQmcxTimeSeriesProcedureEvents::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    bool required = false;
    // Every label must be Required. An argument that is not a formula function is skipped and
    // leaves Required as it was. A function must be a bool constant, so a computed bool is
    // refused.
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (!ZorAcLabelIs(label, u"Required"))
                return QmcxUnknownLabel(label, ZOR_SITE("TimeSeriesEvents.cpp:EventsLabel"));
            if (!CZorPtr<IZorAcFunction>::Query(value))
                return nullptr;
            const auto constant = CZorPtr<IZorAcbConstant>::Query(value);
            if (!constant)
                return ZorAccRcNew(ZOR_SITE("TimeSeriesEvents.cpp:RequiredType"), ZorAccErrorCode::kArgumentType,
                                   u"Required");
            required = constant->Value();
            return nullptr;
        }))
        return rc;
    // Required is stored as 0 or 1.
    const auto events = ZorNew<CQmcxDbEventsClass>(QmcxEventsOf{session_, series_, uint8_t(required ? 1 : 0)});
    out.Assign(static_cast<IZorAcClass*>(events.Get()));
    return nullptr;
}

uint64_t CQmcxDbEventsClass::Hash()
{
    return kClassId + ZorComparable::Hash(events_.series.Get());
}

int64_t CQmcxDbEventsClass::CompareFields(CQmcxStructuredObject& that)
{
    return CompareSeriesAndRequired(events_, static_cast<CQmcxDbEventsClass&>(that).events_);
}

uint32_t CQmcxDbEventsClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (ZorAcLabelIs(name, u"LastEvent")) {
        // LastEvent is the event 0 back from the latest point.
        out.Assign(static_cast<IZorAcClass*>(ZorNew<CQmcxDbEventClass>(events_, 0).Get()));
        return 0;
    }
    if (ZorAcLabelIs(name, u"At")) {
        // The procedure keeps its name, which its Hash and CompareFields include; its Call accepts
        // only "At".
        const auto at = ZorNew<CQmcxDbEventsProcedure>(XZorString::Of(u"At").Get(), events_);
        out.Assign(static_cast<IZorAcProcedurePointer*>(at.Get()));
        return 0;
    }
    return ZorAccErrorCode::kUnknownMember;
}

void CQmcxDbEventsClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.DbEventsClass");
}

uint64_t CQmcxDbEventsProcedure::Hash()
{
    return kClassId + ZorComparable::Hash(events_.series.Get()) + ZorComparable::Hash(name_.Get());
}

int64_t CQmcxDbEventsProcedure::CompareFields(CQmcxStructuredObject& that)
{
    auto& other = static_cast<CQmcxDbEventsProcedure&>(that);
    if (const int64_t c = ZorComparable::Compare(name_.Get(), other.name_.Get()))
        return c;
    return CompareSeriesAndRequired(events_, other.events_);
}

CZorPtr<IZorRc> CQmcxDbEventsProcedure::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    if (!ZorAcLabelIs(name_.Get(), u"At"))
        return ZorAccRcNew(ZOR_SITE("TimeSeriesEvents.cpp:AtName"), ZorAccErrorCode::kUnknownMember,
                           ZorAcLabelText(name_.Get()));
    uint64_t index = 0;
    // An unlabeled argument is taken as Index. Index counts back, so Index: -2 gives back 2 and
    // index 2, two points before the latest. Index: 1 gives back -1 and fails as future data,
    // while 0 gives the latest event.
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            if (label && !ZorAcLabelIs(label, u"Index"))
                return QmcxUnknownLabel(label, ZOR_SITE("TimeSeriesEvents.cpp:AtLabel"));
            double given = 0;
            if (!QmcxRealConstantOf(value, given))
                return ZorAccRcNew(ZOR_SITE("TimeSeriesEvents.cpp:IndexType"), ZorAccErrorCode::kArgumentType,
                                   u"Index");
            const double back = -given;
            if (back < 0)
                return ZorAccRcNew(ZOR_SITE("TimeSeriesEvents.cpp:IndexFuture"), QmcxCodeFutureData, u"Index");
            // Tested as a double: NaN and counts beyond 64 bits have no
            // integer to convert to.
            if (!(back < kCountLimit) || std::floor(back) != back)
                return ZorAccRcNew(ZOR_SITE("TimeSeriesEvents.cpp:IndexWhole"), ZorAccErrorCode::kArgumentType,
                                   u"Index");
            // back is now a whole number in [0, 2^64), so the conversion is exact.
            index = static_cast<uint64_t>(back);
            return nullptr;
        }))
        return rc;
    out.Assign(static_cast<IZorAcClass*>(ZorNew<CQmcxDbEventClass>(events_, index).Get()));
    return nullptr;
}

uint64_t CQmcxDbEventClass::Hash()
{
    // The index is added straight into the hash; Required is left out, though CompareFields uses
    // it.
    return kClassId + ZorComparable::Hash(events_.series.Get()) + index_;
}

int64_t CQmcxDbEventClass::CompareFields(CQmcxStructuredObject& that)
{
    auto& other = static_cast<CQmcxDbEventClass&>(that);
    if (const int64_t c = CompareSeriesAndRequired(events_, other.events_))
        return c;
    return CompareUnsigned(index_, other.index_);
}

uint32_t CQmcxDbEventClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // Any member other than Value or Age maps to 0 and is refused.
    const int32_t kind = ZorAcLabelIs(name, u"Value") ? kQmcxEventValue
                         : ZorAcLabelIs(name, u"Age") ? kQmcxEventAge
                                                      : 0;
    if (kind == 0)
        return ZorAccErrorCode::kUnknownMember;
    out.Assign(static_cast<IZorAcrValue*>(ZorNew<CQmcxDbEventStructure>(events_, index_, kind).Get()));
    return 0;
}

void CQmcxDbEventClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.DbEventClass");
}

CQmcxDbEventStructure::CQmcxDbEventStructure(QmcxEventsOf events, uint64_t index, int32_t kind)
    : events_(std::move(events)), index_(index), kind_(kind)
{
    // The hash sums the class id, the index, the kind and the series hash; the session and
    // Required are left out.
    SetStructure(kClassId + index_ + static_cast<uint64_t>(kind_) + ZorComparable::Hash(events_.series.Get()),
                 kEventCost);
}

int64_t CQmcxDbEventStructure::CompareSameClass(CZorObject& other)
{
    auto& that = static_cast<CQmcxDbEventStructure&>(other);
    // Required is 0 or 1, so this difference stays within -1..1. The kind is compared as unsigned,
    // so Value (1) sorts before Age (2).
    if (const int64_t c = static_cast<int64_t>(events_.required) - static_cast<int64_t>(that.events_.required))
        return c;
    if (const int64_t c = CompareUnsigned(static_cast<uint32_t>(kind_), static_cast<uint32_t>(that.kind_)))
        return c;
    if (const int64_t c = CompareUnsigned(index_, that.index_))
        return c;
    return ZorComparable::Compare(events_.series.Get(), that.events_.series.Get());
}

void CQmcxDbEventStructure::Operands(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder b;
    XZorArray::New(b);
    // The series is the only operand; index, kind, Required and session pass through Rebuild
    // unchanged.
    XZorArray::Append(b, events_.series.Get());
    XZorArray::Freeze(b, out);
}

void CQmcxDbEventStructure::Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out)
{
    const uint64_t count = operands ? operands->GetCount() : 0;
    // A wrong operand count is traced, not refused. With no operands the rebuilt event has a null
    // series and fails when evaluated.
    if (count != 1)
        ZOR_TRACE();
    QmcxEventsOf events = events_;
    events.series = count > 0 ? ZorArrayGetAs<IQmcxAcTimeSeries>(operands, 0) : CZorPtr<IQmcxAcTimeSeries>();
    out = ZorNew<CQmcxDbEventStructure>(std::move(events), index_, kind_);
}

double CQmcxDbEventStructure::Evaluate(ZorAcEvaluationContext& context)
{
    if (!events_.series) {
        ZOR_TRACE();
        // Without a series, evaluation fails as future data.
        context.Fail(ZOR_SITE("TimeSeriesEvents.cpp:NoSeries"), QmcxCodeFutureData, u"Database.Event");
        return 0;
    }
    if (!tableCache_) {
        // The key holds only the series, so every Value and Age event of one series, at any index,
        // shares the cached table. The cache follows the series' dependencies.
        const auto key = QmcxObjectCacheKey(kClassId, {events_.series.Get()});
        events_.session->GetItemCache(tableCache_, key.Get(), events_.session->GetDependencyFlags(events_.series.Get()));
    }
    CZorPtr<IZorBase> stored;
    tableCache_->Get(stored, context);
    if (context.Failed())
        return 0;
    auto table = CZorPtr<IZorLabTableFunction>::Query(stored);
    // When nothing is stored, or the stored object is not a table, the raw values are fetched. The
    // table is stored, or on failure the error is stored in the cache and set in the context.
    if (!table) {
        if (auto rc = events_.series->GetSeries(kQmcxSeriesValues, table)) {
            tableCache_->StoreError(rc.Get());
            context.SetError(std::move(rc));
            return 0;
        }
        tableCache_->StoreValue(table.Get());
    }
    double now = 0;
    // When evaluating the date fails, its failure is already in the context.
    if (!QmcxCurrentDateSeconds(events_.session.Get(), context, now))
        return 0;
    const uint64_t count = table->GetCount();
    if (count == 0) {
        context.Fail(ZOR_SITE("TimeSeriesEvents.cpp:NoPoints"), QmcxCodeFutureData, u"Database.Event");
        return 0;
    }
    // latest is the index of the point the event counts back from; when it is 0, the first point's
    // date decides whether now lies before every point.
    const uint64_t latest = table->FindIndex(now);
    if (latest == 0) {
        double first = 0;
        table->GetPoint(0, &first, nullptr);
        // A first point up to 0.01 s after now still counts as reached. With now = 100, first =
        // 100.005 passes, while first = 101 yields the unknown value rather than an error.
        if (first > now + kFirstPointSlack) {
            context.SetError(ZorAcUnknownValueRc());
            return 0;
        }
    }
    // Counting back past point 0 fails: with latest 3, indices 0 to 3 reach points 3 down to 0 and
    // index 4 fails.
    if (latest < index_) {
        context.Fail(ZOR_SITE("TimeSeriesEvents.cpp:BeforeFirst"), QmcxCodeFutureData, u"Database.Event");
        return 0;
    }
    double x = 0;
    double y = 0;
    table->GetPoint(latest - index_, &x, &y);
    if (kind_ == kQmcxEventValue)
        return y;
    // Age is seconds from the point to now; a point at 1000 seen at now 1600 has age 600. A
    // negative age is traced and still returned.
    const double age = now - x;
    if (age < 0)
        ZOR_TRACE();
    return age;
}

void CQmcxDbEventStructure::Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out)
{
    // Only the event itself as the variable gives 1; the data depends on no variable.
    out = ZorComparable::Compare(AsBase(), variable) == 0 ? ZorAcMakeRealConstant(1) : ZorAcMakeZeroConstant();
}
