/*
 * Implements the Stock procedure and the stock object it returns. Call reads the Symbol argument,
 * asks the session for that stock's price and volume series using the same arguments, and wraps
 * the symbol and both series in a CQmcxTargetInstance. That object hashes and compares by its
 * three fields, so stocks with an equal symbol and equal series are equal. It answers member
 * lookups with the symbol itself, or with a series function or value built over its price or
 * volume series.
 */
#include "model/Stock/StockProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "model/Resolution/FormulaArguments.h"
#include "model/TimeSeries/TimeSeriesFunction.h"
#include "model/TimeSeries/TimeSeriesValue.h"

namespace {

// One average month (30.4375 days), as Time.Interval( Months: 1 ).
constexpr double kMonth = 2629800;

} // namespace

CZorPtr<IZorRc> CQmcxProcedureStock::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    CZorPtr<IZorAcStringVariable> symbol;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // An unlabelled argument is accepted as the symbol, and any label other than Symbol
            // fails.
            if (label && !ZorAcLabelIs(label, u"Symbol"))
                return QmcxUnknownLabel(label, ZOR_SITE("StockProcedure.cpp:Label"));
            return QmcxReadFormulaArgument(label, value, symbol, ZOR_SITE("StockProcedure.cpp:SymbolType"),
                                           ZOR_SITE("StockProcedure.cpp:SymbolNone"));
        }))
        return rc;
    // Arguments that name no symbol fail before the session is asked for any series.
    if (!symbol)
        return ZorAccRcNew(ZOR_SITE("StockProcedure.cpp:NoSymbol"), ZorAccErrorCode::kMissingArgument, u"Symbol");
    CZorPtr<IQmcxAcTimeSeries> price;
    CZorPtr<IQmcxAcTimeSeries> volume;
    // Any failure from the session is passed back with out still reset.
    if (auto rc = session_->GetStockSeries(arguments, &price, &volume))
        return rc;
    const auto stock = ZorNew<CQmcxTargetInstance>(session_.Get(), symbol.Get(), price.Get(), volume.Get());
    out.Assign(static_cast<IZorAcClass*>(stock.Get()));
    return nullptr;
}

CQmcxTargetInstance::CQmcxTargetInstance(IQmcxSession* session, IZorAcStringVariable* symbol,
                                         IQmcxAcTimeSeries* price, IQmcxAcTimeSeries* volume)
    : session_(session), symbol_(symbol), price_(price), volume_(volume)
{
    // The session hands out no stock without prices; volumes are optional
    // (a model need not define where they come from), so their absence is
    // the ordinary state of most stocks and answers HistoricalVolume only.
    if (!price_)
        ZOR_TRACE();
}

uint64_t CQmcxTargetInstance::Hash()
{
    // The sum covers the same three fields that CompareFields compares, so objects that compare
    // equal also hash equal.
    return kClassId + ZorComparable::Hash(symbol_.Get()) + ZorComparable::Hash(price_.Get()) +
           ZorComparable::Hash(volume_.Get());
}

int64_t CQmcxTargetInstance::CompareFields(CQmcxStructuredObject& that)
{
    auto& other = static_cast<CQmcxTargetInstance&>(that);
    // The fields are compared in the order symbol, price, volume, and the first non-zero result
    // decides.
    if (const int64_t c = ZorComparable::Compare(symbol_.Get(), other.symbol_.Get()))
        return c;
    if (const int64_t c = ZorComparable::Compare(price_.Get(), other.price_.Get()))
        return c;
    return ZorComparable::Compare(volume_.Get(), other.volume_.Get());
}

uint32_t CQmcxTargetInstance::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    const std::u16string_view member = XZorString::View(name);
    if (member == u"Symbol") {
        // Symbol is answered whether or not the series are present.
        out.Assign(symbol_.Get());
        return 0;
    }
    struct Row {
        std::u16string_view name;
        IQmcxAcTimeSeries* series;
        QmcxSeriesOptions presets;
    } const rows[] = {
        {u"HistoricalPrice", price_.Get(), {1, 1, 0, 0}},
        {u"HP", price_.Get(), {1, 1, 0, 0}},
        {u"HistoricalVolume", volume_.Get(), {0, 0, 0, 0}},
        {u"HistoricalVolatility", price_.Get(), {1, 1, 1, kMonth}},
    };
    // HP answers exactly as HistoricalPrice does. Both volatility members work on the price series
    // with kMonth.
    for (const Row& row : rows) {
        if (row.name != member)
            continue;
        // A known name whose series is null counts as unknown, as HistoricalVolume does for a
        // stock without volumes.
        if (!row.series)
            return ZorAccErrorCode::kUnknownMember;
        out = ZorNew<CQmcxTimeSeriesProcedureFunction>(session_.Get(), row.series, true, row.presets);
        return 0;
    }
    // CurrentVolatility is a single value over the prices rather than a series function, and
    // without prices it is unknown too.
    if (member == u"CurrentVolatility" && price_) {
        out = ZorNew<CQmcxTimeSeriesProcedureValue>(session_.Get(), price_.Get(), kMonth);
        return 0;
    }
    // Any other name, such as a misspelt member, is reported as unknown.
    return ZorAccErrorCode::kUnknownMember;
}

void CQmcxTargetInstance::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.TargetInstance");
}
