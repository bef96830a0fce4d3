/*
 * Checks CQmrtModelRsData::HasNoForecast against a table of forecasts. The two rows marked true
 * count as no forecast, while zero, the neighbouring double of QmrtNoValue toward 1.0, and NaN do
 * not.
 */
#include "client/runtime/Execution/Atomic/ModelRsData.h"

#include "client/runtime/Interface/NoValue.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class ModelRsDataTest : public ZorLeakCheckTest {};

TEST_F(ModelRsDataTest, OnlyTheExactNoValueMeansNoForecast)
{
    const struct {
        double forecast;
        bool none;
    } rows[] = {
        {QmrtNoValue, true},
        {1e-93, true},
        {0.0, false},
        {std::nextafter(QmrtNoValue, 1.0), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& row : rows) {
        QmrtModelRsValues values;
        values.forecast = row.forecast;
        EXPECT_EQ(ZorNew<CQmrtModelRsData>(values)->HasNoForecast(), row.none) << row.forecast;
    }
}

} // namespace
