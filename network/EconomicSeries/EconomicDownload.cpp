/*
 * Fetches one economic series from the observations interface, scans the XML reply with plain text
 * searches, and stores the rows in the download cache. QmfeDownloadWithRetries gets the IPv4
 * socket interface once and runs QmfeDownloadAndStore up to kAttempts times. Each attempt chains
 * download, parse and write, and any return code stops the chain before the stored table is
 * touched. Errors the service reports about the series end the retries at once, while other
 * failures are retried after a pause.
 */
#include "network/EconomicSeries/EconomicDownload.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "network/TimeSeries/CsvStorage.h"
#include "network/TimeSeries/DownloadTiming.h"
#include "network/TimeSeries/Fetch.h"
#include "platform/Text/Scan.h"
#include "project/storage/Settings/ProgramSettings.h"

#include <algorithm>

namespace {

// The attempt counter runs from 0 to kAttempts - 1, and a pause follows every failed attempt but
// the last, so five attempts wait at most four times.
constexpr int kAttempts = 5;
constexpr int64_t kPause = 5'000'000;
// The date attribute's text is taken at most this long, quoted or not; with no closing quote it
// runs to the reply's end, still within this limit.
constexpr size_t kLongestDate = 100;
// Length of the tag text with its trailing blank; the blank keeps "<observations" from matching as
// an element.
constexpr size_t kObservationTag = 13;  // "<observation "

// Where a series the service does not give, or cannot reach, is reported.
constexpr uint64_t kNotInArchivalSite = 0x352ca689060e4081;
constexpr uint64_t kErrorElementSite = 0xc337dc560af22fc2;
constexpr uint64_t kMostRowsRejectedSite = 0x4d827965435952e3;
constexpr uint64_t kConnectionLostSite = 0x6655771fd63aece6;

const char16_t* NoteOf(IZorString* seriesId) { return seriesId ? seriesId->GetText() : nullptr; }

// The error element's code and kind, or null when the reply holds none.
CZorPtr<IZorRc> ErrorElement(std::string_view text, IZorString* seriesId)
{
    // Only the first error element counts; its code follows the 12 characters of "<error code=",
    // with one opening quote skipped. The archival message is searched in the whole reply, not
    // only inside the element.
    const size_t at = text.find("<error code=");
    if (at == std::string_view::npos)
        return nullptr;
    std::string_view rest = text.substr(at + 12);
    if (!rest.empty() && rest.front() == '"')
        rest.remove_prefix(1);
    int64_t code = 0;
    zor::platform::ScanInt64(rest, code);
    if (text.find("not exist in Archival") != std::string_view::npos)
        return ZorRcNew(kNotInArchivalSite, QmfeErrNotInArchival, static_cast<uint64_t>(code), NoteOf(seriesId));
    return ZorRcNew(kErrorElementSite, QmfeErrUnknownSeries, static_cast<uint64_t>(code), NoteOf(seriesId));
}

// The quoted value of attribute (given with its "=\"") from start; false when
// the attribute or its closing quote is missing, unless cut, which then takes
// at most cut bytes up to the reply's end.
bool Attribute(std::string_view text, size_t start, std::string_view attribute, size_t cut, std::string_view& out)
{
    const size_t at = text.find(attribute, start);
    if (at == std::string_view::npos)
        return false;
    // Example: for date="2020-01-01" found from start, begin is just past the opening quote and
    // end is the next quote, so length is 10 and out is 2020-01-01; with cut 100 and no closing
    // quote, out runs toward the reply's end but holds at most 100 bytes.
    const size_t begin = at + attribute.size();
    const size_t end = text.find('"', begin);
    if (end == std::string_view::npos && cut == 0)
        return false;
    // A cut attribute never reaches beyond its limit, quoted or not.
    const size_t length = (end == std::string_view::npos ? text.size() : end) - begin;
    out = text.substr(begin, cut == 0 ? length : std::min(cut, length));
    return true;
}

} // namespace

std::u16string QmfeRequestPath(std::u16string_view seriesId, bool archival, std::u16string_view apiKey)
{
    std::u16string path = u"/fred/series/observations?series_id=";
    path += seriesId;
    path += u"&api_key=";
    path += apiKey;
    if (archival)
        path += u"&output_type=4&realtime_start=1776-07-04&realtime_end=9999-12-31";
    return path;
}

CZorPtr<IZorRc> QmfeDownloadObservations(const QmfeDownloadContext& context, IZorString* seriesId,
                                         CZorPtr<IZorBuffer>& out)
{
    // Server and API key are fetched on every call, so each attempt uses the current values.
    CZorPtr<IZorString> host;
    CZorPtr<IZorString> key;
    QmxxGetEconomicDataServer(host, false);
    QmxxGetEconomicDataApiKey(key, false);
    const std::u16string path = QmfeRequestPath(XZorString::View(seriesId), context.archival, XZorString::View(key));
    return QmxxFetchBody(context.sockets.Get(), host->GetText(), path.c_str(), out);
}

CZorPtr<IZorRc> QmfeParseObservations(const QmfeDownloadContext& context, IZorBuffer* reply, IZorString* seriesId,
                                      CZorPtr<IZorArray>& rows)
{
    // rows is emptied first, so every failing return leaves it empty. A null reply reads as empty
    // text, which holds no observations tag and fails with ZorErrBadData.
    rows.Reset();
    const CZorPtr<IZorTimeZone> zone = XZorTimeZone::NewNorthAmerica(1);
    const std::string_view text =
        reply ? std::string_view(reinterpret_cast<const char*>(reply->GetData()), reply->GetSize()) : std::string_view();
    // An error element wins over any observations the same reply may hold.
    if (CZorPtr<IZorRc> rc = ErrorElement(text, seriesId))
        return rc;
    // A redirect, a proxy's page or a cut reply is no answer about the
    // series: the stored table must survive it.
    if (text.find("<observations") == std::string_view::npos)
        return ZorRcNew(ZOR_SITE("EconomicDownload.cpp:NotObservations"), ZorErrBadData, 0, NoteOf(seriesId));

    // Archival replies take each row's date from realtime_start, others from date.
    const std::string_view dateAttribute = context.archival ? "realtime_start=\"" : "date=\"";
    QmxxSeriesRows all;
    uint64_t failures = 0;
    uint64_t kept = 0;
    // Each search resumes kObservationTag bytes past the last match, just after its blank, and the
    // attributes are looked up from that point.
    for (size_t at = text.find("<observation "); at != std::string_view::npos;
         at = text.find("<observation ", at + kObservationTag)) {
        const size_t start = at + kObservationTag;
        std::string_view dateText;
        XZorDateFields fields;
        bool hasTime = false;
        // A missing or unparsable date, a date the zone cannot form, or a missing value counts as
        // a failure and skips only that element.
        if (!Attribute(text, start, dateAttribute, kLongestDate, dateText) ||
            !XZorDateFields::Parse(fields, dateText.data(), dateText.size(), &hasTime)) {
            ++failures;
            continue;
        }
        if (!hasTime)
            fields.hour = 18;
        CZorPtr<IZorDate> date;
        std::string_view valueText;
        // ToDate serves as a check that the fields form a time in the zone; the row keeps the
        // fields' text, not the date object.
        if (!XZorDateFields::ToDate(fields, zone.Get(), date) || !Attribute(text, start, "value=\"", 0, valueText)) {
            ++failures;
            continue;
        }
        // A "." value is neither kept nor a failure, so it does not weigh in the count below.
        if (valueText == ".")
            continue;
        XZorString::Builder value;
        // The value bytes are converted as multibyte text and kept as text, not parsed as a
        // number.
        XZorString::FromMultiByteN(value, valueText.data(), valueText.size());
        CZorPtr<IZorString> frozenValue;
        XZorString::Freeze(value, frozenValue);
        all.Append(XZorDateFields::ToText(fields).Get(), frozenValue.Get());
        ++kept;
    }
    // With 3 failures and 2 kept rows the reply is refused as an unknown series, which also stops
    // the retries; a tie such as 2 and 2 keeps the rows. A document with no usable element has 0
    // and 0 and succeeds with no rows.
    if (failures > kept)
        return ZorRcNew(kMostRowsRejectedSite, QmfeErrUnknownSeries, 0, NoteOf(seriesId));
    all.Freeze(rows);
    return nullptr;
}

CZorPtr<IZorRc> QmfeDownloadAndStore(const QmfeDownloadContext& context, IZorString* seriesId,
                                     std::u16string_view table)
{
    CZorPtr<IZorBuffer> reply;
    // The table is written only after both download and parse succeed, so a failed attempt leaves
    // the stored table as it was.
    if (CZorPtr<IZorRc> rc = QmfeDownloadObservations(context, seriesId, reply))
        return rc;
    CZorPtr<IZorArray> rows;
    if (CZorPtr<IZorRc> rc = QmfeParseObservations(context, reply.Get(), seriesId, rows))
        return rc;
    XQmxxCsvTimeSeriesStorage store(QmxxStorageDownloadCache, QmfeSubFolder);
    return store.WriteRows(table, rows.Get(), false);
}

CZorPtr<IZorRc> QmfeDownloadWithRetries(IZorString* seriesId, bool archival, std::u16string_view table)
{
    CZorPtr<IZorScInterface> sockets;
    // One socket interface serves every attempt; only the context is built again.
    if (CZorPtr<IZorRc> rc = ZorScGetIPv4Interface(sockets)) {
        ZOR_TRACE();
        return rc;
    }
    for (int attempt = 0;; ++attempt) {
        const QmfeDownloadContext context{sockets, archival};
        CZorPtr<IZorRc> rc = QmfeDownloadAndStore(context, seriesId, table);
        if (!rc)
            return nullptr;
        const uint64_t error = rc->GetErrorId();
        // A retry cannot change the service's own verdict on the series, so these return at once.
        if (error == QmfeErrUnknownSeries || error == QmfeErrNotInArchival)
            return rc;
        if (attempt == kAttempts - 1) {
            if (error == ZorScErrConnectionReset || error == ZorScErrSocketFailed)
                return ZorRcNew(kConnectionLostSite, QmfeErrCommunications, 0, NoteOf(seriesId));
            return rc;
        }
        // The wait goes through the shared download timing rather than sleeping directly.
        QmxxGetDownloadTiming().sleep(kPause);
    }
}
