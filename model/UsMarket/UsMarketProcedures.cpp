/*
 * Builds download series objects for the economic procedure and for the Yahoo members.
 * CQmcxYahooClass hands out a new CQmcxYahooProcedures for each recognised member name, keyed by
 * kind. Both Call methods go through MakeDownloadSeries, which checks argument labels and formula
 * types without evaluating them. It then wraps a new driver and the unchanged argument map in a
 * CQmcxTimeSeriesClass.
 */
#include "model/UsMarket/UsMarketProcedures.h"

#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/AcProcedureArguments.h"
#include "math/ac/Functions/AcValues.h"
#include "model/Resolution/FormulaArguments.h"
#include "model/TimeSeries/TimeSeriesClass.h"
#include "network/EconomicSeries/EconomicDriver.h"
#include "network/StockPrices/PriceDriver.h"

namespace {

// Walks a download procedure's arguments: Symbol (or unlabelled) a string
// formula; with flags, Required and Archival bool formulas. Then the series
// object over the driver and the unchanged map.
CZorPtr<IZorRc> MakeDownloadSeries(IQmcxSession* session, IZorObjectMap* arguments, bool flags,
                                   CZorPtr<IQmcxTimeSeriesDriver> (*makeDriver)(int32_t), int32_t kind,
                                   CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    bool symbol = false;
    if (auto rc = ZorAcForEachArgument(arguments, [&](IZorString* label, IZorBase* value) -> CZorPtr<IZorRc> {
            // An unlabelled argument is taken as Symbol. Only the formula's type is checked here;
            // its value is read later.
            if (!label || ZorAcLabelIs(label, u"Symbol")) {
                symbol = true;
                if (!CZorPtr<IZorAcStringVariable>::Query(value))
                    return ZorAccRcNew(ZOR_SITE("UsMarketProcedures.cpp:SymbolType"), ZorAccErrorCode::kArgumentType,
                                       ZorAcLabelText(label));
                return nullptr;
            }
            // Yahoo passes flags = false, so Required or Archival there falls through to the
            // unknown-label error.
            if (flags && (ZorAcLabelIs(label, u"Required") || ZorAcLabelIs(label, u"Archival"))) {
                if (!CZorPtr<IZorAcbValue>::Query(value))
                    return ZorAccRcNew(ZOR_SITE("UsMarketProcedures.cpp:FlagType"), ZorAccErrorCode::kArgumentType,
                                       label->GetText());
                return nullptr;
            }
            return QmcxUnknownLabel(label, ZOR_SITE("UsMarketProcedures.cpp:Label"));
        }))
        return rc;
    // Symbol is the only required argument.
    if (!symbol)
        return ZorAccRcNew(ZOR_SITE("UsMarketProcedures.cpp:NoSymbol"), ZorAccErrorCode::kMissingArgument,
                           u"Symbol");
    // Each call gets its own driver. The economic driver ignores kind.
    const auto driver = makeDriver(kind);
    const auto series = ZorNew<CQmcxTimeSeriesClass>(session, driver.Get(), arguments);
    out.Assign(static_cast<IZorAcClass*>(series.Get()));
    return nullptr;
}

CZorPtr<IQmcxTimeSeriesDriver> MakeEconomicDriver(int32_t)
{
    return QmfeCreateTimeSeriesDriver();
}

} // namespace

CZorPtr<IZorRc> CQmcxProcedureUsmFred::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    return MakeDownloadSeries(session_.Get(), arguments, true, &MakeEconomicDriver, 0, out);
}

uint32_t CQmcxYahooClass::GetMember(IZorString* name, CZorPtr<IZorAcOperator>& out)
{
    out.Reset();
    // For example, "HistoricalVolumes" gives kind 1, and any other name gives -1, which is
    // reported as an unknown member.
    const int32_t kind = ZorAcLabelIs(name, u"HistoricalPrices")    ? kQmcxYahooPrices
                         : ZorAcLabelIs(name, u"HistoricalVolumes") ? kQmcxYahooVolumes
                                                                    : -1;
    if (kind < 0)
        return ZorAccErrorCode::kUnknownMember;
    out.Assign(static_cast<IZorAcProcedurePointer*>(ZorNew<CQmcxYahooProcedures>(session_.Get(), kind).Get()));
    return 0;
}

void CQmcxYahooClass::GetClassText(CZorPtr<IZorString>& out)
{
    out = XZorString::Of(u"Class.YahooClass");
}

int64_t CQmcxYahooProcedures::CompareFields(CQmcxStructuredObject& that)
{
    // Both kinds are widened to 64 bits before subtracting, so the difference cannot overflow.
    // Prices against volumes gives 0 - 1 = -1.
    return static_cast<int64_t>(kind_) - static_cast<int64_t>(static_cast<CQmcxYahooProcedures&>(that).kind_);
}

CZorPtr<IZorRc> CQmcxYahooProcedures::Call(IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out)
{
    return MakeDownloadSeries(session_.Get(), arguments, false, &QmyhCreateTimeSeriesDriver, kind_, out);
}
