// Stored series as table functions of time: a select over a CSV database
// whose rows are (date, value) pairs, and the annualized volatility of a
// series.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/Blocks/BlockReal.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"
#include "project/storage/Database/Database.h"

#include <cstdint>

// A row earlier than the row before it.
inline constexpr uint64_t QmxxErrSeriesNotRising = 0x9e576aef6f57ab7c;

struct QmxxSeriesSelectParams {
    // 1: each value is replaced by its natural logarithm.
    uint32_t mode = 0;
    // Microseconds added to a date cell without a time part.
    int64_t dateOnlyOffset = 0;
    // In mode 1 a value at or below it is taken as it; must be above 0.
    double logFloor = 0.001;
};

struct XQmxxTimeSeriesDbSelect {
    // The rows of the statement as points (x in seconds since 2000-01-01
    // UTC, strictly rising). A later row at the same time as the one before
    // is skipped, a "." value adds no point, an earlier one fails. series is
    // emptied first and set only on success.
    [[nodiscard]] static CZorPtr<IZorRc> SelectSeries(const QmxxSeriesSelectParams& params, IZorDbDatabase* database,
                                                      const char16_t* statement,
                                                      CZorPtr<IZorLabTableFunction>& series);
    // The same over a statement already prepared; statement is its text for
    // the notes of row faults.
    [[nodiscard]] static CZorPtr<IZorRc> SelectPrepared(const QmxxSeriesSelectParams& params,
                                                        IZorDbStatement* prepared, const char16_t* statement,
                                                        CZorPtr<IZorLabTableFunction>& series);

    // The exponentially weighted volatility at every point, annualized over
    // 252.33 trading days and never below 0.01; decay in seconds. Fewer than
    // five points give the missing value.
    [[nodiscard]] static CZorPtr<IZorRc> Volatility(IZorLabTableFunction* input, double decay,
                                                    CZorPtr<IZorLabTableFunction>& series);
};

// Collects points for a table function without reallocating at every point.
class QmxxPointCollector {
public:
    QmxxPointCollector();
    void Append(double x, double y);
    // The points so far as an immutable table function; the collector is empty after.
    void Freeze(CZorPtr<IZorLabTableFunction>& out);

private:
    XZorBlockRealV::Builder block_;
    uint64_t used_ = 0;
};
