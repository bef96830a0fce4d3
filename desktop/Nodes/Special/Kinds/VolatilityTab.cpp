/*
 * Defines the volatility kind entirely as data: kKind gives CQmdeSpecialChoiceTab the kind and
 * panel ids, the settings key, the name, the text that opens the function, three alternative
 * bodies, and the panel's caption and three button labels. The constructor and AddResources only
 * pass kKind to the base class, so changing a choice means editing this table.
 */
#include "desktop/Nodes/Special/Kinds/VolatilityTab.h"

#include "core/common/Object/Object.h"

namespace {

// The two VIX choices differ only in where the index is downloaded from.
#define QMDE_VIX_VOLATILITY(source, download)                                                                         \
    u"\t/*\r\n"                                                                                                    \
    u"\t*\tHere we are using current value of the CBOE VIX index\r\n"                                              \
    u"\t*\tdivided by 100 which represents implied relative volatility\r\n"                                        \
    u"\t*\tfor the SNP500 index.\r\n"                                                                               \
    u"\t*\t\r\n"                                                                                                   \
    u"\t*\tFirst, download VIX time series from " source u":\r\n"                                                  \
    u"\t*/\r\n"                                                                                                    \
    u"\tVixTimeSeries = " download u";\r\n"                                                                         \
    u"\r\n"                                                                                                          \
    u"\t/*\r\n"                                                                                                    \
    u"\t*\tNow convert time series into a function of one argument, time.\r\n"                                     \
    u"\t*\t[Ln: false is for \"No logarithmic conversion of results\"]:\r\n"                                      \
    u"\t*/\r\n"                                                                                                    \
    u"\tVixFunction = VixTimeSeries.Function( Ln: false );\r\n"                                                     \
    u"\r\n"                                                                                                          \
    u"\t/*\r\n"                                                                                                    \
    u"\t*\tTake last known function vale (time argument is eqal to 0)\r\n"                                         \
    u"\t*\tand divide it by 100 to obtain current relative \r\n"                                                   \
    u"\t*\timplied volatility value:\r\n"                                                                          \
    u"\t*/\r\n"                                                                                                    \
    u"\tCurrentImpledVolatility = VixFunction(0) / 100;\r\n"                                                        \
    u"\r\n"                                                                                                          \
    u"\t/*\r\n"                                                                                                    \
    u"\t*\tReturn the result. Function's return value \r\n"                                                        \
    u"\t*\tis the value of its last expression:\r\n"                                                              \
    u"\t*/\r\n"                                                                                                    \
    u"\tCurrentImpledVolatility;\r\n"

// Body and label at the same position form one choice: the first is the stock's own one-month
// historical volatility, the second and third differ only in download source. The head ends after
// the opening brace of Volatility( Symbol ), so each body is the statements inside it. The index
// bodies download a series, turn it into a function of time and return its latest value divided by
// 100, so a reading of 20 gives 0.2. QMDE_VIX_VOLATILITY splices its two arguments between
// neighbouring literals, so both must be u"" string literals.
constexpr QmdeSpecialChoiceKind kKind{
    kQmdeSpecialKindVolatility,
    kQmdeSpecialDialogVolatility,
    kQmdeSpecialVolatilityChoice,
    u"Volatility",
    u"/**********************************************************************\r\n"
    u" *\r\n"
    u" *\tVolatility\r\n"
    u" *\r\n"
    u" *\tThis user defined function is used by the system to estimate\r\n"
    u" *\texpected stock price volatility in the nearest future.\r\n"
    u" *\r\n"
    u" *\tThe return value is a real value representing expected \r\n"
    u" *\trelative stock price volatility normalized on one year period.\r\n"
    u" *\r\n"
    u" *\tIf this symbol is not defined, the system will use one-month\r\n"
    u" *\tstock historical volatility as a default.\r\n"
    u" *\r\n"
    u" **********************************************************************/\r\n"
    u"Volatility( Symbol ) =\r\n"
    u"{\r\n",
    {
     u"\tStocks.Stock( Symbol ).CurrentVolatility( Interval: Time.Interval( Months: 1 ) );\r\n",
     QMDE_VIX_VOLATILITY(u"Yahoo Finance", u"UsMarket.Yahoo.HistoricalPrices( Symbol: \"^VIX\" )"),
     QMDE_VIX_VOLATILITY(u"Federal Reserve", u"UsMarket.FederalReserveEconomicData( Symbol: \"VIXCLS\" )"),
    },
    u"Stock price expected volatility:",
    {u"Stock 1-month historical volatility", u"CBOE Volatility Index VIX from Yahoo Finance", u"CBOE Volatility Index VIX from Federal Reserve"},
};

#undef QMDE_VIX_VOLATILITY

} // namespace

// Everything kind-specific comes from kKind; the base class gets the key and the bag unchanged.
CQmdeSpecialTabVolatility::CQmdeSpecialTabVolatility(IZorStnKey* key, IZorCompatibleParams* settings)
    : CQmdeSpecialChoiceTab(kKind, key, settings)
{
}

// Uses the same kKind as the constructor, so the template and the tab are described by one table.
void CQmdeSpecialTabVolatility::AddResources(zor::platform::ui::HINSTANCE instance)
{
    CQmdeSpecialChoiceTab::AddTemplate(instance, kKind);
}
