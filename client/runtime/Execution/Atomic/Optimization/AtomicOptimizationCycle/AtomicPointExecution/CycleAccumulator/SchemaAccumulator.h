// The last stage of a point's evaluation: the model's day-by-day records at
// the best real values, replayed as a single-model portfolio into the
// point's statistics. Also keeps the best of the global iterations run.
#pragma once

#include "client/runtime/Execution/Cumulative/DaysAccumulator.h"
#include "client/runtime/Input/AtomicModel/AtomicSolution/AtomicPoint/AtomicPoint.h"
#include "client/runtime/Input/Config/PortParams.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"

struct XQmrtAtomicSchemaAccumulator {
    CZorPtr<IQmrtPortParams> portParams;
    CZorPtr<IQmrtDaysAccumulator> days;
    double bestValue = 1e99;
    CZorPtr<IZorObjectMap> bestValues;
    // Filled once by Accumulate.
    QmrtDaysPerformance performance;

    // params as IQmrtPortParams (may be null).
    static void Init(XQmrtAtomicSchemaAccumulator& record, IZorBase* params);
    static void GetBestValues(XQmrtAtomicSchemaAccumulator& record, CZorPtr<IZorObjectMap>& out)
    {
        out = record.bestValues;
    }
    // Keeps values when they are the first, or when value is strictly lower
    // than the best so far: an equal later iteration leaves the earlier one.
    static void Offer(XQmrtAtomicSchemaAccumulator& record, double value, IZorObjectMap* values);
    // replies: the sections' day maps, in section order.
    [[nodiscard]] static CZorPtr<IZorRc> Accumulate(XQmrtAtomicSchemaAccumulator& record, IZorArray* replies);
    // The point's figures: the mean is the fit ratio, the deviation the
    // spread of the forecast ratio around it, never below 1e-7.
    static QmrtPointStatistics Statistics(const QmrtDaysPerformance& performance);
};
