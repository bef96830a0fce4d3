// What the tests of the cluster, the context server, the sections and the
// replies share beyond testing/runtime: daily series, value maps, and the
// worker calls checked as they go.
#pragma once

#include "client/runtime/tests/FrozenValues.h"
#include "testing/Strings.h"
#include "testing/runtime/WorkerSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qmrt_worker_test {

inline constexpr double kDaySeconds = 86400.0;
inline constexpr int64_t kDayMicroseconds = kQmrtTestDay;

// Points at days 0 .. count - 1 (x in seconds) with log price slope × day.
inline std::vector<std::pair<double, double>> DailySeries(uint64_t count, double slope = 0.0)
{
    std::vector<std::pair<double, double>> points;
    for (uint64_t d = 0; d < count; ++d)
        points.emplace_back(static_cast<double>(d) * kDaySeconds, slope * static_cast<double>(d));
    return points;
}

inline CZorPtr<IZorBase> Integer(int64_t value) { return QmrtTestInteger(value); }

inline CZorPtr<IZorArray> ArrayOf(std::initializer_list<CZorPtr<IZorBase>> elements)
{
    return QmrtTestArray(std::vector<CZorPtr<IZorBase>>(elements));
}

// Real-variable Id → IZorReal.
inline CZorPtr<IZorObjectMap> Values(std::initializer_list<std::pair<const char16_t*, double>> values)
{
    std::vector<std::pair<const char16_t*, CZorPtr<IZorBase>>> entries;
    for (const auto& [id, value] : values)
        entries.emplace_back(id, ZorNew<CZorReal>(value)->AsBase());
    return qmrt_values_test::ObjectMapOf(entries);
}

inline CZorPtr<IZorArray> OpenParams(int64_t startDay, int64_t endDay, int64_t counter = 3)
{
    return QmrtTestOpenParams(startDay, endDay, counter);
}

inline CZorPtr<IZorArray> FitParams(const CZorPtr<IZorObjectMap>& values, int64_t order)
{
    return QmrtTestFitParams(values.Get(), order);
}

// Kind 0, no order.
inline CZorPtr<IZorArray> DataParams(const CZorPtr<IZorObjectMap>& values)
{
    return ArrayOf({Integer(0), CZorPtr<IZorBase>(values.Get())});
}

// The has-context answer: 1 or 0, -1 for an answer of the wrong kind.
inline int64_t HasContext(IZorRpcServer* server)
{
    CZorPtr<IZorBase> result;
    EXPECT_FALSE(QmrtTestCall(server, QmrtCallHasContext, nullptr, result));
    const auto answer = CZorPtr<IZorInteger>::Query(result);
    return answer ? answer->GetValue() : -1;
}

} // namespace qmrt_worker_test
