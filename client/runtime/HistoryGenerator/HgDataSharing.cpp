/*
 * Keeps one synthetic log-price series per symbol and writes it out as self-test tables. Series
 * looks the symbol up in series_ and otherwise has CreateDefaultSeries build a random walk over
 * the trading days between the pre-history and end dates given to SetPeriod. Once those dates are
 * known the walk is kept, so GetSeries, SetValue and GetPoint all act on the same live
 * CQmrtHgSeries. StoreSeries turns each point back into a local date text, a price e^y formatted
 * by PriceText and a constant volume, and writes the price table before the volume table.
 */
#include "client/runtime/HistoryGenerator/HgDataSharing.h"

#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Random/NormalRand.h"
#include "network/TimeSeries/CsvStorage.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// One minute in microseconds, the unit of every int64_t time in this file.
constexpr int64_t kMinute = 60'000'000;
constexpr int kPriceDecimals = 16;
// Room for the largest price a self test keeps (e^175, 77 digits) with its
// 16 decimals, so that no digit before the point is ever cut.
constexpr std::size_t kPriceTextUnits = 128;

constexpr char16_t kPriceFolder[] = u"Price/";
constexpr char16_t kVolumeFolder[] = u"Volume/";
constexpr char16_t kVolumeText[] = u"1000";

// An hour and a minute of local time, which CreateDefaultSeries puts into each day's date fields.
struct TradingTime {
    uint64_t hour;
    uint64_t minute;
};
// The exchange's opening and closing time.
constexpr TradingTime kTradingTimes[] = {{9, 30}, {16, 0}};

// The fields must hold the local date, since the check reads weekday, month and day as they stand;
// a weekday of 6 or 7, January 1 and December 24 to 31 are refused.
bool IsTradingDay(const XZorDateFields& fields)
{
    if (fields.weekday == 6 || fields.weekday == 7)
        return false;
    if (fields.month == 1 && fields.day == 1)
        return false;
    return !(fields.month == 12 && fields.day >= 24);
}

// A flat vector of x, y pairs behind the table-function interface; the count is half the vector's
// size, and an out-of-range read or write is traced and leaves its outputs and the points
// untouched.
class CQmrtHgSeries final : public CZorBaseImpl<CZorObject, IQmrtHgSeries> {
public:
    static constexpr uint64_t kClassId = 0x5e0b7c2d91a4f36e;

    explicit CQmrtHgSeries(std::vector<double> points) noexcept : points_(std::move(points)) {}

    uint64_t GetClassId() override { return kClassId; }
    uint64_t GetCount() override { return points_.size() / 2; }
    void GetPoint(uint64_t i, double* x, double* y) override
    {
        if (i >= GetCount()) {
            ZOR_TRACE();
            return;
        }
        if (x)
            *x = points_[2 * i];
        if (y)
            *y = points_[2 * i + 1];
    }
    void SetY(uint64_t i, double y) override
    {
        if (i >= GetCount()) {
            ZOR_TRACE();
            return;
        }
        points_[2 * i + 1] = y;
    }

private:
    ~CQmrtHgSeries() override = default;

    // x0, y0, x1, y1, ...
    std::vector<double> points_;
};

} // namespace

CQmrtHgDataSharing::CQmrtHgDataSharing(IQmxxInterface* environment)
    : environment_(environment)
{
    if (!environment_)
        ZOR_TRACE();
}

// Only stores the dates: series already in series_ keep their points, and later Series calls read
// preHistory_ and end_.
void CQmrtHgDataSharing::SetPeriod(IZorDate* preHistory, IZorDate* start, IZorDate* end)
{
    preHistory_.Assign(preHistory);
    start_.Assign(start);
    end_.Assign(end);
}

void CQmrtHgDataSharing::CreateDefaultSeries(CZorPtr<IQmrtHgSeries>& out)
{
    std::vector<double> points;
    // Without the pre-history, the end or the environment there is nothing to walk over, so out
    // gets an empty series rather than null, and callers can call GetCount at once.
    if (!preHistory_ || !end_ || !environment_) {
        ZOR_TRACE();
        out = ZorNew<CQmrtHgSeries>(std::move(points));
        return;
    }
    XZorNormalRand noise;
    noise.Init(0.0, 1.0);
    CZorPtr<IZorTimeZone> zone;
    environment_->GetTimeZone(zone);
    // Without a time zone every offset is zero, so the trading times fall in UTC.
    const auto offsetAt = [&](int64_t time) { return zone ? zone->OffsetAtUtc(time) : 0; };

    const int64_t end = end_->GetTime();
    // One minute past the end, kept at the end itself where adding would overflow int64_t.
    const int64_t stop = end > std::numeric_limits<int64_t>::max() - kMinute ? end : end + kMinute;
    // Two points a day for the twenty years before the start and the model's own span.
    points.reserve(static_cast<std::size_t>(std::max<int64_t>(0, (end - preHistory_->GetTime()) / ZorMicrosecondsPerDay) * 4 + 4));
    // The level starts at ln 100 and moves only after a point is kept, so skipped days leave no
    // jump in the walk.
    double level = kFirstLogPrice;
    int64_t cursor = preHistory_->GetTime();
    // previous starts below any time, so the first candidate always passes the check below.
    int64_t previous = std::numeric_limits<int64_t>::min();
    // Each pass handles one day: the cursor is moved onto that day's 09:30 and then its 16:00, and
    // only after both does it step a day ahead from the 16:00 time, which lands it on the next
    // day.
    for (;;) {
        for (const TradingTime& at : kTradingTimes) {
            XZorDateFields fields;
            XZorDateFields::FromTime(fields, cursor, offsetAt(cursor));
            fields.hour = at.hour;
            fields.minute = at.minute;
            fields.second = 0;
            fields.millisecond = 0;
            fields.microsecond = 0;
            int64_t offset = 0;
            // Rewrites cursor to the chosen local time on the cursor's day and gives the offset in
            // force then, which the re-read of the fields below uses.
            XZorDateFields::ToTimeInZone(fields, zone.Get(), cursor, offset);
            if (cursor >= stop) {
                out = ZorNew<CQmrtHgSeries>(std::move(points));
                return;
            }
            // Outside the calendar's years the fields no longer follow the
            // cursor, which would then go round in circles.
            if (cursor <= previous) {
                ZOR_TRACE();
                out = ZorNew<CQmrtHgSeries>(std::move(points));
                return;
            }
            previous = cursor;
            XZorDateFields::FromTime(fields, cursor, offset);
            // A skipped day has already advanced previous, so the circling check keeps working
            // over weekends and holidays.
            if (!IsTradingDay(fields))
                continue;
            points.push_back(static_cast<double>(cursor) / ZorMicrosecondsPerSecond);
            points.push_back(level);
            // Each kept point moves the level by a normal step; e.g. a draw of 1.5 takes the
            // second point from 4.6052 to 4.6052 + 0.01 × 1.5 = 4.6202.
            level += kStepDeviation * noise.Next();
        }
        cursor += ZorMicrosecondsPerDay;
    }
}

// The lookup needs no std::u16string, as the map's std::less<> compares keys with the view
// directly.
void CQmrtHgDataSharing::Series(IZorString* symbol, CZorPtr<IQmrtHgSeries>& out)
{
    const std::u16string_view key = XZorString::View(symbol);
    if (const auto found = series_.find(key); found != series_.end()) {
        out = found->second;
        return;
    }
    CreateDefaultSeries(out);
    // A series asked for before the period is known stays out of the store,
    // so that the symbol gets its walk once the period is set.
    if (preHistory_ && end_)
        series_.emplace(std::u16string(key), out);
}

// The mode is ignored and nullptr is always returned; out shares the stored series, so the caller
// sees values that SetValue changes later.
CZorPtr<IZorRc> CQmrtHgDataSharing::GetSeries(IZorString* symbol, uint32_t, CZorPtr<IZorLabTableFunction>& out)
{
    CZorPtr<IQmrtHgSeries> series;
    Series(symbol, series);
    out = series;
    return nullptr;
}

// Goes through Series, so a symbol not yet seen gets its walk first; an index past the end is
// dropped here before it can reach SetY's trace.
CZorPtr<IZorRc> CQmrtHgDataSharing::SetValue(IZorString* symbol, uint64_t index, double logPrice)
{
    CZorPtr<IQmrtHgSeries> series;
    Series(symbol, series);
    if (index < series->GetCount())
        series->SetY(index, logPrice);
    return nullptr;
}

// The outputs are reset first, so a missing index leaves found false and both values 0.
CZorPtr<IZorRc> CQmrtHgDataSharing::GetPoint(IZorString* symbol, uint64_t index, double& x, double& y, bool& found)
{
    x = 0.0;
    y = 0.0;
    found = false;
    CZorPtr<IQmrtHgSeries> series;
    Series(symbol, series);
    if (index < series->GetCount()) {
        series->GetPoint(index, &x, &y);
        found = true;
    }
    return nullptr;
}

// Fixed-point text with 16 decimals; e.g. 100.25 formats as 100.2500000000000000 and is trimmed to
// 100.25, while 100.0 ends as 100.
CZorPtr<IZorString> CQmrtHgDataSharing::PriceText(double price)
{
    char16_t text[kPriceTextUnits];
    const int64_t written = XZorString::FormatToBuffer(text, std::size(text), u"%.*f", kPriceDecimals, price);
    // A negative count from the formatter is traced, and the length is then measured up to the
    // first null unit.
    std::size_t length = written < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(written);
    if (written < 0)
        ZOR_TRACE();
    // Only a fixed-point text has a point whose trailing zeros may go.
    if (std::u16string_view(text, length).find(u'.') != std::u16string_view::npos) {
        // length > 1 keeps at least one unit, and the point stops the loop before any digit to its
        // left is touched.
        while (length > 1 && text[length - 1] == u'0')
            --length;
        if (text[length - 1] == u'.')
            --length;
    }
    return XZorString::Of(std::u16string_view(text, length));
}

// Writes the rows in series order; a point whose time does not convert to microseconds is traced
// and left out of both tables.
CZorPtr<IZorRc> CQmrtHgDataSharing::StoreSeries(IZorString* symbol)
{
    CZorPtr<IQmrtHgSeries> series;
    Series(symbol, series);
    const CZorPtr<IZorString> volume = XZorString::Of(kVolumeText);
    QmxxSeriesRows prices;
    QmxxSeriesRows volumes;
    const uint64_t count = series->GetCount();
    for (uint64_t k = 0; k < count; ++k) {
        double x = 0.0;
        double y = 0.0;
        series->GetPoint(k, &x, &y);
        int64_t time = 0;
        if (!CQmrtOptOutValues::ToMicroseconds(x, time)) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorDate> date;
        if (environment_)
            environment_->GetDate(time, date);
        XZorDateFields fields;
        // The date's own local offset puts the row in local time, the clock by which the walk
        // chose 09:30 and 16:00; without an environment the offset is 0.
        XZorDateFields::FromTime(fields, time, date ? date->GetLocalOffset() : 0);
        const CZorPtr<IZorString> dateText = XZorDateFields::ToText(fields);
        prices.Append(dateText.Get(), PriceText(std::exp(y)).Get());
        volumes.Append(dateText.Get(), volume.Get());
    }
    const std::u16string_view table = XZorString::View(symbol);
    CZorPtr<IZorArray> rows;
    prices.Freeze(rows);
    // The price table is written first, and its failure returns before the volume table is
    // touched.
    if (CZorPtr<IZorRc> rc = XQmxxCsvTimeSeriesStorage(QmxxStorageSelfTest, kPriceFolder).WriteRows(table, rows.Get(),
                                                                                                     false))
        return rc;
    volumes.Freeze(rows);
    return XQmxxCsvTimeSeriesStorage(QmxxStorageSelfTest, kVolumeFolder).WriteRows(table, rows.Get(), false);
}
