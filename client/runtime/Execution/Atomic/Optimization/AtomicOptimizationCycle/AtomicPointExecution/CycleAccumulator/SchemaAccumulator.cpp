/*
 * Keeps the lowest objective value offered, with its values, then feeds the sections' replies into
 * a days accumulator and derives the point's statistics from its performance. Init must run first.
 * Offer is called once per global iteration, Accumulate once at the end, and Statistics reads the
 * performance that Accumulate fills.
 */
#include "client/runtime/Execution/Atomic/Optimization/AtomicOptimizationCycle/AtomicPointExecution/CycleAccumulator/SchemaAccumulator.h"

#include "core/common/Object/Tracer.h"

#include <algorithm>
#include <cmath>

void XQmrtAtomicSchemaAccumulator::Init(XQmrtAtomicSchemaAccumulator& record, IZorBase* params)
{
    record.portParams.QueryFrom(params);
    record.days = ZorNew<CQmrtDaysAccumulator>(1);
    record.bestValue = 1e99;
    record.bestValues.Reset();
    record.performance = QmrtDaysPerformance{};
}

void XQmrtAtomicSchemaAccumulator::Offer(XQmrtAtomicSchemaAccumulator& record, double value, IZorObjectMap* values)
{
    // NaN compares false, so a NaN value also replaces the best: with a best of 2.0, a NaN offer
    // is kept.
    if (!record.bestValues || !(value >= record.bestValue)) {
        record.bestValue = value;
        record.bestValues.Assign(values);
    }
}

CZorPtr<IZorRc> XQmrtAtomicSchemaAccumulator::Accumulate(XQmrtAtomicSchemaAccumulator& record, IZorArray* replies)
{
    const uint64_t count = replies ? replies->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> reply;
        replies->Get(reply, i);
        // Every reply goes to slot 0.
        record.days->AddReply(0, reply.Get());
    }
    record.days->Complete();
    // A nonzero growth means performance was already filled; it is traced and then overwritten.
    if (record.performance.growth != 0.0)
        ZOR_TRACE();
    return record.days->ComputePerformance(record.portParams.Get(), nullptr, &record.performance);
}

QmrtPointStatistics XQmrtAtomicSchemaAccumulator::Statistics(const QmrtDaysPerformance& p)
{
    constexpr double kSmallestDeviation = 1e-7;
    QmrtPointStatistics statistics;
    statistics.mean = p.fitRatio;
    // Variance as forecastRatio − fitRatio², floored at 0 before the root. Example: fitRatio 0.3
    // and forecastRatio 0.1 give 0.1 − 0.09 = 0.01, so the deviation is 0.1.
    statistics.deviation =
        std::max(std::sqrt(std::max(p.forecastRatio - p.fitRatio * p.fitRatio, 0.0)), kSmallestDeviation);
    statistics.growth = p.growth;
    statistics.rateDeviation = p.rateDeviation;
    statistics.indexGrowth = p.indexGrowth;
    statistics.indexDeviation = p.indexDeviation;
    statistics.years = p.years;
    return statistics;
}
