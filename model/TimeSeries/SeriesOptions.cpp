/*
 * Reads the labelled options of a series call (Interval, Ln, Volatility, Spline) and compares,
 * hashes and packs them into cache keys. It also fetches the table those options ask for.
 * QmcxReadSeriesOption takes one argument label at a time, and the options it fills decide the
 * fetch mode and whether a volatility table is derived. QmcxCurrentDateSeconds gives the
 * evaluation's current date in seconds.
 */
#include "model/TimeSeries/SeriesOptions.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Integers.h"
#include "core/common/Values/Reals.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "model/HistoryGenerator/VolatilityTableFunction.h"
#include "network/TimeSeries/DbSelect.h"

#include <bit>

namespace {

constexpr uint64_t kIntervalNotConstantSite = 0x60d6875ba43dcbd3;
constexpr uint64_t kIntervalTypeSite = 0xae8dc24afb499995;
constexpr uint64_t kSwitchTypeSite = 0x11f63c963d08cf2f;
constexpr uint64_t kSplineTypeSite = 0x5f4ad7f8973d1507;

int64_t CompareReal(double a, double b) noexcept
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

// A bool constant as 1 or 0; false for anything else.
bool SwitchOf(IZorBase* value, int32_t& out)
{
    const auto constant = CZorPtr<IZorAcbConstant>::Query(value);
    if (!constant)
        return false;
    // Any true bool constant gives 1, so a switch read here is 0 or 1.
    out = constant->Value() ? 1 : 0;
    return true;
}

} // namespace

int64_t QmcxCompareSeriesOptions(const QmcxSeriesOptions& a, const QmcxSeriesOptions& b) noexcept
{
    using ZorComparable::CompareUnsigned;
    // Ordered by volatility, ln, spline, then interval; the switches are compared as unsigned, so
    // a negative one orders after every non-negative one.
    if (const int64_t c = CompareUnsigned(static_cast<uint32_t>(a.volatility), static_cast<uint32_t>(b.volatility)))
        return c;
    if (const int64_t c = CompareUnsigned(static_cast<uint32_t>(a.ln), static_cast<uint32_t>(b.ln)))
        return c;
    if (const int64_t c = CompareUnsigned(static_cast<uint32_t>(a.spline), static_cast<uint32_t>(b.spline)))
        return c;
    return CompareReal(a.interval, b.interval);
}

uint64_t QmcxHashSeriesOptions(const QmcxSeriesOptions& options) noexcept
{
    // The switches are weighted 1, 100 and 200, and the interval's bit pattern is added, wrapping
    // on overflow. Example: volatility 1, ln 1, spline 0 and interval 0.0 give 101.
    return static_cast<uint64_t>(options.volatility) + 100 * static_cast<uint64_t>(options.ln) +
           200 * static_cast<uint64_t>(options.spline) + std::bit_cast<uint64_t>(options.interval);
}

CZorPtr<IZorArray> QmcxSeriesCacheKey(uint64_t classId, const QmcxSeriesOptions& options,
                                      std::initializer_list<IZorBase*> objects)
{
    const auto volatility = static_cast<uint32_t>(options.volatility);
    const auto ln = static_cast<uint32_t>(options.ln);
    // Volatility takes the low byte and ln the next; values that would spill into the next field
    // are traced, and the key is built anyway.
    if (volatility > 255 || volatility + ln * 256 > 65535)
        ZOR_TRACE();
    // Example: volatility 1, ln 1 and spline 1 pack to 1 + 256 + 65536 = 65793.
    const int64_t packed = static_cast<int64_t>(volatility) + static_cast<int64_t>(ln) * 256 +
                           static_cast<int64_t>(static_cast<uint32_t>(options.spline)) * 65536;
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorNew<CZorInteger>(static_cast<int64_t>(classId))->AsBase());
    XZorArray::Append(b, ZorNew<CZorInteger>(packed)->AsBase());
    XZorArray::Append(b, ZorNew<CZorReal>(options.interval)->AsBase());
    // Null objects are left out of the key.
    for (IZorBase* object : objects)
        if (object)
            XZorArray::Append(b, object);
    CZorPtr<IZorArray> out;
    XZorArray::Freeze(b, out);
    return out;
}

CZorPtr<IZorRc> QmcxFetchSeriesTable(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                     const QmcxSeriesOptions& options, CZorPtr<IZorLabTableFunction>& out)
{
    out.Reset();
    CZorPtr<IZorLabTableFunction> table;
    // Only an ln of exactly 1 asks for logarithms.
    const uint32_t mode = options.ln == 1 ? kQmcxSeriesLogarithms : kQmcxSeriesValues;
    // A failed fetch is returned with out still empty.
    if (auto rc = series->GetSeries(mode, table))
        return rc;
    if (options.volatility != 1) {
        out = std::move(table);
        return nullptr;
    }
    // With volatility 1 the table is derived from the fetched one, so with ln 1 as well it is
    // taken over the logarithms. A history-generator run wraps the table in a volatility table
    // function; any other run returns XQmxxTimeSeriesDbSelect::Volatility's result.
    if (session->IsHistoryGenerator()) {
        out = ZorNew<CQmcxVolatilityTableFunction>(table.Get(), options.interval);
        return nullptr;
    }
    return XQmxxTimeSeriesDbSelect::Volatility(table.Get(), options.interval, out);
}

bool QmcxReadSeriesOption(IZorString* label, IZorBase* value, bool withSpline, QmcxSeriesOptions& options,
                          CZorPtr<IZorRc>& rc)
{
    rc.Reset();
    // True means the label was an option and is consumed, even when rc reports a bad value; false
    // leaves the options untouched.
    if (ZorAcLabelIs(label, u"Interval")) {
        if (const auto constant = CZorPtr<IZorAcrConstant>::Query(value))
            options.interval = constant->Value();
        else if (!value || CZorPtr<IZorAcrValue>::Query(value))
            rc = ZorAccRcNew(kIntervalNotConstantSite, ZorAccErrorCode::kNotConstant, u"Interval");
        else
            rc = ZorAccRcNew(kIntervalTypeSite, ZorAccErrorCode::kArgumentType, u"Interval");
        return true;
    }
    if (ZorAcLabelIs(label, u"Ln")) {
        if (!SwitchOf(value, options.ln))
            rc = ZorAccRcNew(kSwitchTypeSite, ZorAccErrorCode::kArgumentType, u"Ln");
        return true;
    }
    if (ZorAcLabelIs(label, u"Volatility")) {
        if (!SwitchOf(value, options.volatility))
            rc = ZorAccRcNew(kSwitchTypeSite, ZorAccErrorCode::kArgumentType, u"Volatility");
        return true;
    }
    // Without withSpline a Spline label is no option and gives false.
    if (withSpline && ZorAcLabelIs(label, u"Spline")) {
        if (!SwitchOf(value, options.spline))
            rc = ZorAccRcNew(kSplineTypeSite, ZorAccErrorCode::kArgumentType, u"Spline");
        return true;
    }
    return false;
}

bool QmcxCurrentDateSeconds(IQmcxSession* session, ZorAcEvaluationContext& context, double& date)
{
    IZorAcDateProxy* proxy = session->DateProxy();
    CZorPtr<IZorDate> value;
    // Without a date proxy the value stays null; unless the context already failed, that is traced
    // and read as the unknown value.
    if (proxy)
        proxy->Evaluate(context, value);
    if (context.Failed())
        return false;
    if (!value) {
        ZOR_TRACE();
        context.SetError(ZorAcUnknownValueRc());
        return false;
    }
    date = static_cast<double>(value->GetTime()) / ZorMicrosecondsPerSecond;
    return true;
}
