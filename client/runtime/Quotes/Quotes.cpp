#include "client/runtime/Quotes/Quotes.h"

#include "client/runtime/Port/CashSymbol.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cmath>
#include <cstdint>

namespace {

// Where a symbol without a last quote is reported.
constexpr uint64_t kNoQuotesSeriesSite = 0x63ebaba964f041a9;
constexpr uint64_t kNoQuotesTableSite = 0x19820955538612e1;
constexpr uint64_t kNoQuotesPointSite = 0x7e472cbb7df4d83;

// The note of a failure that names the symbol: its own zero-terminated text,
// so that the way that succeeds copies nothing; the empty text for none.
const char16_t* SymbolNote(IZorString* symbol)
{
    return symbol ? symbol->GetText() : u"";
}

} // namespace

CZorPtr<IZorRc> XQmquQuotes::GetQuote(IQmxxInterface*, IQmcxInterface* model, IZorString* symbol,
                                      CZorPtr<IQmquQuote>& out)
{
    out.Reset();
    if (QmrtIsCash(symbol)) {
        out = ZorNew<CQmquQuote>(symbol, 1.0, 1.0);
        return nullptr;
    }

    CZorPtr<IQmcxAcTimeSeries> series;
    if (model)
        model->GetQuotesSeries(series);
    if (!series) {
        ZOR_TRACE();
        return ZorRcNew(kNoQuotesSeriesSite, ZorErrFileNotFound, 0, SymbolNote(symbol));
    }
    CZorPtr<IZorLabTableFunction> table;
    if (CZorPtr<IZorRc> rc = series->GetSeries(kQmcxSeriesLogarithms, table))
        return rc;
    if (!table) {
        ZOR_TRACE();
        return ZorRcNew(kNoQuotesTableSite, ZorErrFileNotFound, 0, SymbolNote(symbol));
    }
    const uint64_t count = table->GetCount();
    if (count == 0)
        return ZorRcNew(kNoQuotesPointSite, ZorErrFileNotFound);
    double logPrice = 0.0;
    table->GetPoint(count - 1, nullptr, &logPrice);
    const double price = std::exp(logPrice);
    out = ZorNew<CQmquQuote>(symbol, price, price);
    return nullptr;
}
