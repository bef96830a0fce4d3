/*
 * Turns the rows of a CSV database select into a table function of time, and derives an
 * exponentially weighted volatility series from such a function. SelectSeries prepares the
 * statement and passes it to SelectPrepared. SelectPrepared walks the result set row by row,
 * checks each row's shape and date order, and feeds accepted points to a QmxxPointCollector.
 * Volatility fills the same kind of collector from an existing series. Both paths set series only
 * through the collector's Freeze at their end, so any failure leaves series empty.
 */
#include "network/TimeSeries/DbSelect.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Times/TimeValue.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "numerics/Geometry/GraphicalFunction/TableFunction.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTradingDaysPerYear = 252.33;
constexpr double kVolatilityFloor = 0.01;
constexpr double kShortestSeedInterval = 3600.0;

// Where a select without its database or statement, a row it cannot take
// and a volatility without a positive decay are reported.
constexpr uint64_t kNoDatabaseSite = 0xbe30745704739908;
constexpr uint64_t kNoStatementSite = 0x1b9ccb538cc6851;
constexpr uint64_t kOneColumnSite = 0x7a9dc37a03f17e91;
constexpr uint64_t kManyColumnsSite = 0xa6e0393a52980c45;
constexpr uint64_t kNoDateSite = 0xdd209a6276b4005;
constexpr uint64_t kNullDateSite = 0x82e1d5f50fc9948f;
constexpr uint64_t kFallingTimeSite = 0x383f9425a3bf26b3;
constexpr uint64_t kNoLogarithmSite = 0x3ccd00076ef13025;
constexpr uint64_t kNoValueSite = 0x82d5e3c6fc3601ef;
constexpr uint64_t kNoDecaySite = 0x81447a18bbc7b84f;

CZorPtr<IZorRc> RowFault(uint64_t site, uint64_t error, uint64_t row, const char16_t* statement)
{
    return ZorRcNew(site, error, row, statement);
}

} // namespace

QmxxPointCollector::QmxxPointCollector() : block_(ZorNew<CZorBlockRealV>()) {}

void QmxxPointCollector::Append(double x, double y)
{
    // Capacity doubles, starting at 64 values. The first point grows the block from 0 to 64
    // values, and the 33rd point (used_ 64) grows it to 128, so each append costs amortised
    // constant time.
    const uint64_t capacity = block_->GetCount();
    if (used_ + 2 > capacity)
        block_->Resize(std::max<uint64_t>(64, capacity * 2));
    block_->Set(used_, x);
    block_->Set(used_ + 1, y);
    used_ += 2;
}

void QmxxPointCollector::Freeze(CZorPtr<IZorLabTableFunction>& out)
{
    // Trims the spare capacity so the table function holds exactly the appended points, then
    // starts a new block so that later appends go elsewhere than the frozen one.
    block_->Resize(used_);
    CZorLabTableFunctionV::Freeze(block_, out);
    block_ = ZorNew<CZorBlockRealV>();
    used_ = 0;
}

CZorPtr<IZorRc> XQmxxTimeSeriesDbSelect::SelectSeries(const QmxxSeriesSelectParams& params, IZorDbDatabase* database,
                                                      const char16_t* statement,
                                                      CZorPtr<IZorLabTableFunction>& series)
{
    series.Reset();
    if (!database)
        return ZorRcNew(kNoDatabaseSite, ZorErrInvalidCall);
    if (!statement)
        return ZorRcNew(kNoStatementSite, ZorErrInvalidCall);
    CZorPtr<IZorDbStatement> prepared;
    if (CZorPtr<IZorRc> rc = database->Prepare(statement, nullptr, prepared))
        return rc;
    return SelectPrepared(params, prepared.Get(), statement, series);
}

CZorPtr<IZorRc> XQmxxTimeSeriesDbSelect::SelectPrepared(const QmxxSeriesSelectParams& params,
                                                        IZorDbStatement* prepared, const char16_t* statement,
                                                        CZorPtr<IZorLabTableFunction>& series)
{
    series.Reset();
    CZorPtr<IZorDbResultSet> rows;
    if (CZorPtr<IZorRc> rc = prepared->Execute(&rows))
        return rc;
    // A statement that gives no rows ("DeleteTable ...") is no select.
    if (!rows)
        return ZorRcNew(ZOR_SITE("DbSelect.cpp:NoResultSet"), ZorErrInvalidCall, 0, statement);

    QmxxPointCollector points;
    // Starts far below any real time so the first accepted row passes the order check.
    double previousX = -1e99;
    for (uint64_t row = 0;; ++row) {
        bool hasRow = false;
        if (CZorPtr<IZorRc> rc = rows->NextRow(&hasRow))
            return rc;
        if (!hasRow)
            break;
        uint64_t columns = 0;
        if (CZorPtr<IZorRc> rc = rows->GetColumnCount(columns))
            return rc;
        // A row with no columns is skipped without adding a point or moving previousX.
        if (columns == 0)
            continue;
        if (columns == 1)
            return RowFault(kOneColumnSite, ZorErrBadData, row, statement);
        if (columns > 2)
            return RowFault(kManyColumnsSite, ZorErrBadData, row, statement);

        bool ok = false;
        bool hasTime = false;
        CZorPtr<IZorDate> date;
        if (CZorPtr<IZorRc> rc = rows->GetDate(0, ok, date, &hasTime))
            return rc;
        if (!ok)
            return RowFault(kNoDateSite, ZorErrBadData, row, statement);
        if (!date)
            return RowFault(kNullDateSite, ZorErrBadData, row, statement);
        int64_t time = date->GetTime();
        // Only a date cell without a time part gets the offset, which is applied in microseconds
        // before the conversion to seconds.
        if (!hasTime)
            time += params.dateOnlyOffset;
        const double x = static_cast<double>(time) / ZorMicrosecondsPerSecond;
        if (x < previousX)
            return RowFault(kFallingTimeSite, QmxxErrSeriesNotRising, row, statement);
        if (x == previousX)
            continue;  // the first row of a time wins
        // This is recorded before the value is read. So when the first row of a time holds ".",
        // every later row at that time is still skipped.
        previousX = x;

        double y = 0;
        if (CZorPtr<IZorRc> rc = rows->GetReal(1, ok, y))
            return rc;
        if (ok) {
            if (params.mode == 1) {
                // With the default logFloor of 0.001, a value of 0 or -5 becomes 0.001 and then
                // log(0.001), about -6.91. A floor at or below 0 instead makes such a value a
                // fault.
                if (y <= params.logFloor) {
                    if (params.logFloor <= 0)
                        return RowFault(kNoLogarithmSite, ZorErrBadData, row, statement);
                    y = params.logFloor;
                }
                y = std::log(y);
            }
            points.Append(x, y);
            continue;
        }
        // A cell that is not a number must be exactly the text "." to count as a gap that adds no
        // point; any other text fails the row.
        CZorPtr<IZorString> text;
        if (CZorPtr<IZorRc> rc = rows->GetString(1, ok, &text))
            return rc;
        if (!ok || !text || XZorString::View(text) != u".")
            return RowFault(kNoValueSite, ZorErrBadData, row, statement);
    }
    points.Freeze(series);
    return nullptr;
}

CZorPtr<IZorRc> XQmxxTimeSeriesDbSelect::Volatility(IZorLabTableFunction* input, double decay,
                                                    CZorPtr<IZorLabTableFunction>& series)
{
    series.Reset();
    // A null input counts as no points, so it gives the missing value rather than a fault.
    const uint64_t n = input ? input->GetCount() : 0;
    if (n < 5)
        return ZorAcUnknownValueRc();
    // Written as !(decay > 0) so that a NaN decay is refused along with zero and negative values.
    if (!(decay > 0))
        return ZorRcNew(kNoDecaySite, ZorAcUnknownValueErrorId, ZorAccErrorCode::kInvalidParameter, u"Volatility");

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    input->GetPoint(0, &x0, &y0);
    input->GetPoint(1, &x1, &y1);
    // The first step sees the first change of y over at least an hour.
    double previousX = x0 - std::max(std::fabs(x1 - x0), kShortestSeedInterval);
    // Seeding previousY with the second value makes the first step's dy equal y0 - y1. Its dx is
    // at least 3600 seconds, which keeps weightedTime above zero for rising x.
    double previousY = y1;
    double weightedTime = 0;
    double weightedSquares = 0;
    QmxxPointCollector points;
    for (uint64_t i = 0; i < n; ++i) {
        double x = 0, y = 0;
        input->GetPoint(i, &x, &y);
        const double dx = x - previousX;
        const double dy = y - previousY;
        // Each step first decays both running sums by exp(-dx/decay), so a gap of one decay length
        // keeps about 37% of what came before.
        const double w = std::exp(-dx / decay);
        weightedTime = w * weightedTime + dx;
        weightedSquares = w * weightedSquares + dy * dy;
        // The ratio is squared change per second, scaled to a year of trading days. Steady daily
        // steps (dx 86400) of dy 0.01 keep the ratio at 0.0001 / 86400, which gives sqrt(0.0001 *
        // 252.33), about 0.159.
        double v = std::sqrt(weightedSquares / weightedTime * ZorSecondsPerDay * kTradingDaysPerYear);
        if (v < kVolatilityFloor)
            v = kVolatilityFloor;
        points.Append(x, v);
        previousX = x;
        previousY = y;
    }
    points.Freeze(series);
    return nullptr;
}
