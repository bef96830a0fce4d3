// What the functions of a series share: the options a call sets, the
// structural order and hash over them, the item-cache keys, and the fetch of
// the table they read (logarithms on request, optionally turned into the
// series' volatility).
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "model/Session/Session.h"
#include "model/TimeSeries/AcTimeSeries.h"
#include "numerics/Geometry/GraphicalFunction/TableFunctionInterfaces.h"

#include <cstdint>

struct QmcxSeriesOptions {
    int32_t ln = 0;
    int32_t spline = 0;
    int32_t volatility = 0;
    // Seconds: the decay time of the volatility weights.
    double interval = 0;
};

// Volatility, Ln, Spline as unsigned integers, then Interval, each ascending.
int64_t QmcxCompareSeriesOptions(const QmcxSeriesOptions& a, const QmcxSeriesOptions& b) noexcept;
// Volatility + 100 Ln + 200 Spline + the bits of Interval.
uint64_t QmcxHashSeriesOptions(const QmcxSeriesOptions& options) noexcept;

// A cache key: the class id, Volatility + 256 Ln + 65536 Spline, Interval,
// then the objects (null ones left out). Traced when the packed options
// overflow their fields.
[[nodiscard]] CZorPtr<IZorArray> QmcxSeriesCacheKey(uint64_t classId, const QmcxSeriesOptions& options,
                                                    std::initializer_list<IZorBase*> objects);

// The table the functions read: the series with mode Ln, replaced by its
// volatility with decay Interval when Volatility is set, read lazily through
// the volatility table in a history-generator session.
[[nodiscard]] CZorPtr<IZorRc> QmcxFetchSeriesTable(IQmcxSession* session, IQmcxAcTimeSeries* series,
                                                   const QmcxSeriesOptions& options,
                                                   CZorPtr<IZorLabTableFunction>& out);

// Reads one of the options Interval, Ln, Volatility and, when withSpline,
// Spline from a call's argument. False when the label names none of them;
// otherwise true, with rc set when the value does not fit. The value goes
// into options as soon as it is read.
bool QmcxReadSeriesOption(IZorString* label, IZorBase* value, bool withSpline, QmcxSeriesOptions& options,
                          CZorPtr<IZorRc>& rc);

// The current date in seconds since 2000-01-01 00:00 UTC; false when its
// evaluation failed (the failure is in the context).
bool QmcxCurrentDateSeconds(IQmcxSession* session, ZorAcEvaluationContext& context, double& date);
