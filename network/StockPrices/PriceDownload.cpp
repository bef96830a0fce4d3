/*
 * Fetches a stock's whole daily history as CSV, turns each usable row into an adjusted close, an
 * adjusted open and a volume, and writes them to two download-cache tables.
 * QmyhDownloadWithRetries runs the attempts on one socket interface. Each attempt is
 * QmyhDownloadAndStore, which fetches with QmyhDownloadPrices, parses with QmyhParsePrices and
 * stores prices before volumes. Any parse failure reaches the retry loop as an unknown symbol.
 */
#include "network/StockPrices/PriceDownload.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/System/Times/TimeZone.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/DownloadTiming.h"
#include "network/TimeSeries/Fetch.h"
#include "project/storage/Database/Database.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <cstdio>

namespace {

// Attempts for any failure, and the lower cap that applies once an attempt fails with an unknown
// symbol.
constexpr int kAttempts = 5;
constexpr int kUnknownSymbolAttempts = 3;
constexpr int64_t kPause = 3'000'000;
// Nine hours in the microseconds the times use (32,400 seconds); kPause is handed to the download
// timing's sleep between attempts.
constexpr int64_t kNineHours = 32'400'000'000;
// Rows with any other column count are rejected, not read.
constexpr uint64_t kColumns = 7;

// Where a symbol the service does not know is reported: by the parser, when
// most rows are unusable, and by the download, for any reply the parser
// refused.
constexpr uint64_t kMostRowsRejectedSite = 0xe8fdc5d04eb01a7f;
constexpr uint64_t kRefusedReplySite = 0xdfc1721bdf8ed39b;

// Each byte becomes the UTF-16 unit of the same value, so ASCII text comes through unchanged.
CZorPtr<IZorString> StringOfAscii(const char* text)
{
    std::u16string units;
    for (const char* c = text; *c; ++c)
        units += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return XZorString::Of(units);
}

CZorPtr<IZorString> DayAt(const XZorDateFields& day, const char* time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%s", static_cast<unsigned>(day.year),
                  static_cast<unsigned>(day.month), static_cast<unsigned>(day.day), time);
    return StringOfAscii(text);
}

// Four decimals, trailing zeros and a bare point cut.
CZorPtr<IZorString> Price(double value)
{
    XZorString::Builder b;
    XZorString::New(b);
    XZorString::AppendReal(b, value, 4, false);
    CZorPtr<IZorString> out;
    XZorString::Freeze(b, out);
    return out;
}

} // namespace

// Months go out one lower than the date fields hold. The end date is d, e, f and the start date a,
// b, c, each as month, day, year, with g fixed to d. The symbol is inserted unchanged.
std::u16string QmyhRequestPath(std::u16string_view symbol, int64_t now, int64_t span)
{
    const CZorPtr<IZorTimeZone> zone = XZorTimeZone::NewNorthAmerica(1);
    const int64_t offset = zone->OffsetAtUtc(now);
    XZorDateFields end;
    XZorDateFields start;
    XZorDateFields::FromTime(end, now, offset);
    // The start lies a further ZorMicrosecondsPerYear back; with QmyhHistorySpan that is 36,525
    // days plus that year before now.
    XZorDateFields::FromTime(start, now - (span + ZorMicrosecondsPerYear), offset);
    char query[160];
    std::snprintf(query, sizeof query, "&d=%u&e=%u&f=%u&g=%c&a=%u&b=%u&c=%u&ignore=.csv",
                  static_cast<unsigned>(end.month - 1), static_cast<unsigned>(end.day),
                  static_cast<unsigned>(end.year), 'd', static_cast<unsigned>(start.month - 1),
                  static_cast<unsigned>(start.day), static_cast<unsigned>(start.year));
    std::u16string path = u"/table.csv?s=";
    path += symbol;
    for (const char* c = query; *c; ++c)
        path += static_cast<char16_t>(*c);
    return path;
}

CZorPtr<IZorRc> QmyhDownloadPrices(const QmyhDownloadContext& context, IZorString* symbol, CZorPtr<IZorBuffer>& out)
{
    CZorPtr<IZorString> host;
    QmxxGetStockPriceServer(host, false);
    int64_t now = 0;
    ZorWinNowUtc(now);
    const std::u16string path = QmyhRequestPath(XZorString::View(symbol), now, context.span);
    return QmxxFetchBody(context.sockets.Get(), host->GetText(), path.c_str(), out);
}

CZorPtr<IZorRc> QmyhParsePrices(const QmyhDownloadContext&, IZorBuffer* reply, CZorPtr<IZorArray>& priceRows,
                                CZorPtr<IZorArray>& volumeRows)
{
    priceRows.Reset();
    volumeRows.Reset();
    const CZorPtr<IZorTimeZone> zone = XZorTimeZone::NewNorthAmerica(1);
    ZorDbCsvSessionParams params;
    params.timeZone = zone;
    params.separator = u',';
    params.headerRow = 0;
    params.dateOrder = ZorDbCsvDateOrderDetect;
    const CZorPtr<IZorDbDatabase> database = ZorDbCsvOpenDatabase(params, u"");

    XZorArray::Builder parameterBuilder;
    XZorArray::New(parameterBuilder);
    XZorArray::Append(parameterBuilder, reply);
    CZorPtr<IZorArray> parameters;
    XZorArray::Freeze(parameterBuilder, parameters);
    CZorPtr<IZorDbStatement> statement;
    if (CZorPtr<IZorRc> rc = database->Prepare(u"SelectFromBuffer", parameters.Get(), statement))
        return rc;
    CZorPtr<IZorDbResultSet> rows;
    if (CZorPtr<IZorRc> rc = statement->Execute(&rows))
        return rc;
    // A successful execute with no result set counts as an invalid call, not an empty reply.
    if (!rows)
        return ZorRcNew(ZOR_SITE("PriceDownload.cpp:NoResultSet"), ZorErrInvalidCall);

    QmxxSeriesRows prices;
    QmxxSeriesRows volumes;
    uint64_t rejected = 0;
    uint64_t kept = 0;
    for (;;) {
        bool hasRow = false;
        if (CZorPtr<IZorRc> rc = rows->NextRow(&hasRow))
            return rc;
        if (!hasRow)
            break;
        uint64_t columns = 0;
        if (CZorPtr<IZorRc> rc = rows->GetColumnCount(columns))
            return rc;
        if (columns != kColumns) {
            ++rejected;
            continue;
        }
        // ok chains the reads: a field is read only while every earlier read succeeded, so the
        // first unreadable field rejects the row. A read call that itself fails ends the whole
        // parse.
        bool ok = false;
        CZorPtr<IZorDate> date;
        double open = 0, close = 0, adjusted = 0;
        CZorPtr<IZorString> volume;
        if (CZorPtr<IZorRc> rc = rows->GetDate(0, ok, date, nullptr))
            return rc;
        if (ok) {
            if (CZorPtr<IZorRc> rc = rows->GetReal(1, ok, open))
                return rc;
        }
        if (ok) {
            if (CZorPtr<IZorRc> rc = rows->GetReal(4, ok, close))
                return rc;
        }
        if (ok) {
            if (CZorPtr<IZorRc> rc = rows->GetReal(6, ok, adjusted))
                return rc;
        }
        if (ok) {
            if (CZorPtr<IZorRc> rc = rows->GetString(5, ok, &volume))
                return rc;
        }
        if (!ok || !date || !volume) {
            ++rejected;
            continue;
        }
        // The day of the row, whatever time of it the date carries.
        const int64_t time = date->GetTime() + kNineHours;
        // E.g. a date at 00:00 UTC under an offset of −5 h would fall on the day before; shifted
        // by nine hours, it reads 04:00 on the same day.
        XZorDateFields day;
        XZorDateFields::FromTime(day, time, zone->OffsetAtUtc(time));
        // The open is scaled as the close was: close 50, adjusted 25 and open 48 give factor 0.5
        // and a stored open of 24. A zero close leaves the open as it is.
        const double factor = close == 0 ? 1.0 : adjusted / close;
        // Each day adds its 16:00 close before its 09:30 open; the volume row shares the 16:00
        // stamp.
        const CZorPtr<IZorString> closeTime = DayAt(day, "16:00");
        prices.Append(closeTime.Get(), Price(adjusted).Get());
        prices.Append(DayAt(day, "09:30").Get(), Price(open * factor).Get());
        volumes.Append(closeTime.Get(), volume.Get());
        ++kept;
    }
    // Ties fail. An empty reply (0 against 0) or 3 rejected against 3 kept is an unknown symbol,
    // while 3 against 4 passes.
    if (rejected >= kept)
        return ZorRcNew(kMostRowsRejectedSite, QmyhErrUnknownSymbol);
    prices.Freeze(priceRows);
    volumes.Freeze(volumeRows);
    return nullptr;
}

CZorPtr<IZorRc> QmyhDownloadAndStore(const QmyhDownloadContext& context, IZorString* symbol)
{
    CZorPtr<IZorBuffer> reply;
    if (CZorPtr<IZorRc> rc = QmyhDownloadPrices(context, symbol, reply))
        return rc;
    CZorPtr<IZorArray> prices;
    CZorPtr<IZorArray> volumes;
    // The parser's own code is dropped; the retry loop sees the unknown-symbol code with the
    // symbol text.
    if (QmyhParsePrices(context, reply.Get(), prices, volumes))
        return ZorRcNew(kRefusedReplySite, QmyhErrUnknownSymbol, 0, symbol ? symbol->GetText() : nullptr);
    const std::u16string_view table = XZorString::View(symbol);
    XQmxxCsvTimeSeriesStorage priceStore(QmxxStorageDownloadCache, QmyhPriceSubFolder);
    // The price table is written first; if the volume write then fails, the new price table stays.
    if (CZorPtr<IZorRc> rc = priceStore.WriteRows(table, prices.Get(), true))
        return rc;
    XQmxxCsvTimeSeriesStorage volumeStore(QmxxStorageDownloadCache, QmyhVolumeSubFolder);
    return volumeStore.WriteRows(table, volumes.Get(), true);
}

CZorPtr<IZorRc> QmyhDownloadWithRetries(IZorString* symbol)
{
    // One interface, and so one start-up count, serves every attempt.
    CZorPtr<IZorScInterface> sockets;
    if (CZorPtr<IZorRc> rc = ZorScGetIPv4Interface(sockets)) {
        ZOR_TRACE();
        return rc;
    }
    for (int attempt = 0;; ++attempt) {
        const QmyhDownloadContext context{sockets, QmyhHistorySpan};
        CZorPtr<IZorRc> rc = QmyhDownloadAndStore(context, symbol);
        if (!rc)
            return nullptr;
        // An unknown symbol returns after the third attempt (attempt 2) and any other error after
        // the fifth. Earlier attempts may have failed either way. No pause follows the last
        // attempt.
        if (rc->GetErrorId() == QmyhErrUnknownSymbol && attempt >= kUnknownSymbolAttempts - 1)
            return rc;
        if (attempt == kAttempts - 1)
            return rc;
        QmxxGetDownloadTiming().sleep(kPause);
    }
}
