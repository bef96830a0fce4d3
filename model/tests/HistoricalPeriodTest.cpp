/*
 * Checks how the model works out the historical start and end from its configuration and a fixed
 * clock. PeriodOf creates the model with QmcxRunConfiguration, pins the clock with ZorScopedClock,
 * and reads both dates with their local offsets, all in microseconds. Without configured names,
 * the end is the last 16:00 Eastern close strictly before now, and the start is QmcxTenYears
 * earlier. Configured dates take precedence, and a configured period derives the missing end from
 * the start, or the missing start from the end. Offsets beyond the int64 range saturate, and a NaN
 * period counts as none.
 */
#include "model/Interface/HistoricalPeriod.h"

#include "core/common/System/Times/TimeValue.h"
#include "model/tests/ModelTestSupport.h"
#include "testing/TimeSpans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace qm_model_test;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Instants and local offsets, both in microseconds.
struct Period {
    int64_t start = 0, startOffset = 0, end = 0, endOffset = 0;
};

class HistoricalPeriodTest : public ModelTest {
protected:
    // The period of a model read with its configuration, asked at now.
    Period PeriodOf(std::u16string_view text, int64_t now)
    {
        const auto model = Create(text, QmcxRunConfiguration);
        ZorScopedClock clock(now);
        CZorPtr<IZorDate> start;
        CZorPtr<IZorDate> end;
        EXPECT_FALSE(model->GetHistoricalPeriod(&start, &end));
        // Both dates are dereferenced, so the model must fill each one when both are asked for.
        return {start->GetTime(), start->GetLocalOffset(), end->GetTime(), end->GetLocalOffset()};
    }
};

TEST_F(HistoricalPeriodTest, TenYearsAre3652AndAHalfDays)
{
    // Ten years are 3652.5 days.
    EXPECT_EQ(QmcxTenYears, 3652 * kDay + kDay / 2);
}

TEST_F(HistoricalPeriodTest, WithoutConfigurationTheEndIsTheLastMarketClose)
{
    // A Wednesday in winter (offset -5 h).
    const int64_t yesterdayClose = Eastern(2024, 1, 9, 16);
    // At 15:59, and also at exactly 16:00, the end is yesterday's close.
    for (const int64_t now : {Eastern(2024, 1, 10, 15, 59), Eastern(2024, 1, 10, 16)}) {
        // At exactly 16:00:00.000000 today's close has not passed yet.
        const Period p = PeriodOf(u"x = 1;", now);
        EXPECT_EQ(p.end, yesterdayClose);
        EXPECT_EQ(p.endOffset, -5 * kHour);
        EXPECT_EQ(p.start, yesterdayClose - QmcxTenYears);
        EXPECT_EQ(p.startOffset, -5 * kHour);
    }
    // One microsecond after 16:00 the end becomes today's close.
    EXPECT_EQ(PeriodOf(u"x = 1;", Eastern(2024, 1, 10, 16) + 1).end, Eastern(2024, 1, 10, 16));
    // No rule for weekends: on a Monday morning the close is Sunday's.
    EXPECT_EQ(PeriodOf(u"x = 1;", Eastern(2024, 1, 15, 9)).end, Eastern(2024, 1, 14, 16));
}

TEST_F(HistoricalPeriodTest, OnTheDayDaylightTimeStartsTheCloseHasTheOffsetOfItsOwnMoment)
{
    // 2024-03-10 is the second Sunday of March: 2:00 EST becomes 3:00 EDT.
    int64_t offset = 0;
    // The last argument receives the local offset of that moment: -4 h in daylight time.
    const int64_t sundayClose = Eastern(2024, 3, 10, 16, 0, 0, &offset);
    ASSERT_EQ(offset, -4 * kHour);
    // Asked an hour after Sunday's close, the end is that close with the daylight offset.
    Period p = PeriodOf(u"x = 1;", sundayClose + kHour);
    EXPECT_EQ(p.end, sundayClose);
    EXPECT_EQ(p.endOffset, -4 * kHour);
    // Asked on that Sunday morning, already in daylight time: Saturday's
    // close still carries standard time.
    p = PeriodOf(u"x = 1;", Eastern(2024, 3, 10, 10));
    EXPECT_EQ(p.end, Eastern(2024, 3, 9, 16));
    EXPECT_EQ(p.endOffset, -5 * kHour);
}

TEST_F(HistoricalPeriodTest, TheConfigurationFillsWhatItDefines)
{
    const int64_t now = Eastern(2024, 1, 10, 12);
    const int64_t lastClose = Eastern(2024, 1, 9, 16);
    const int64_t start2005 = Eastern(2005, 1, 3, 0);
    const std::u16string start = u"HistoricalStartDate = Date.Date(Year: 2005, Month: 1, Day: 3);";
    const std::u16string end = u"HistoricalEndDate = Date.Date(Year: 2006, Month: 7, Day: 3, Hour: 16);";
    const int64_t end2006 = Eastern(2006, 7, 3, 16);

    // 365 days after the start, at the same time of day and offset.
    Period p = PeriodOf(start + u"HistoricalPeriod = 31536000;", now);
    EXPECT_EQ(p.start, start2005);
    EXPECT_EQ(p.end, Eastern(2006, 1, 3, 0));
    EXPECT_EQ(p.endOffset, -5 * kHour);

    p = PeriodOf(end + u"HistoricalPeriod = 86400;", now);
    EXPECT_EQ(p.end, end2006);
    // A July end at -4 h minus one day keeps the daylight offset for the start.
    EXPECT_EQ(p.start, end2006 - kDay);
    EXPECT_EQ(p.startOffset, -4 * kHour);

    // A period of 0 derives nothing: the end is the last close, not the start.
    p = PeriodOf(start + u"HistoricalPeriod = 0;", now);
    EXPECT_EQ(p.start, start2005);
    EXPECT_EQ(p.end, lastClose);

    // A negative period derives the end but never the start.
    p = PeriodOf(start + u"HistoricalPeriod = -86400;", now);
    // A negative period added to the start gives an end one day before the start.
    EXPECT_EQ(p.end, start2005 - kDay);
    p = PeriodOf(end + u"HistoricalPeriod = -86400;", now);
    // With only an end, the negative period is ignored and the start falls back to ten years
    // before the end.
    EXPECT_EQ(p.start, end2006 - QmcxTenYears);

    p = PeriodOf(u"HistoricalPeriod = 3600.0000015;", now);
    EXPECT_EQ(p.end, lastClose);
    // 3600.0000015 s is 3600000001.5 µs, truncated to 3600000001.
    EXPECT_EQ(p.start, lastClose - 3600000001);

    p = PeriodOf(start + end + u"HistoricalPeriod = 86400;", now);
    EXPECT_EQ(p.start, start2005);
    EXPECT_EQ(p.end, end2006);
}

TEST_F(HistoricalPeriodTest, PeriodsBeyondTheTimeRangeSaturateAndNaNCountsAsNone)
{
    const int64_t now = Eastern(2024, 1, 10, 12);
    const std::u16string start = u"HistoricalStartDate = Date.Date(Year: 2005, Month: 1, Day: 3);";
    const std::u16string end = u"HistoricalEndDate = Date.Date(Year: 2006, Month: 1, Day: 3);";
    // Infinity saturates the end at kMax. 1e15 s is 1e21 µs, beyond the int64 range of about
    // 9.22e18, so it also saturates.
    EXPECT_EQ(PeriodOf(start + u"HistoricalPeriod = 1e308 * 10;", now).end, kMax);
    EXPECT_EQ(PeriodOf(start + u"HistoricalPeriod = 1e15;", now).end, kMax);
    // The offset saturates; the sum only when it overflows in turn.
    EXPECT_EQ(PeriodOf(start + u"HistoricalPeriod = -1e308 * 10;", now).end, Eastern(2005, 1, 3, 0) + kMin);
    EXPECT_EQ(PeriodOf(end + u"HistoricalPeriod = 1e308 * 10;", now).start, Eastern(2006, 1, 3, 0) - kMax);
    // Subtracting kMax from the 1990 end overflows, so the start saturates at kMin.
    EXPECT_EQ(PeriodOf(u"HistoricalEndDate = Date.Date(Year: 1990); HistoricalPeriod = 1e308 * 10;", now).start,
              kMin);
    const Period p = PeriodOf(start + u"HistoricalPeriod = 1e308 * 10 - 1e308 * 10;", now);
    // NaN counts as no period, so the end stays at the last close.
    EXPECT_EQ(p.end, Eastern(2024, 1, 9, 16));

    // -1.5 µs truncates toward zero, giving -1.
    EXPECT_EQ(QmcxSecondsToMicroseconds(-1.5e-6), -1);
    EXPECT_EQ(QmcxSaturatingSubtract(kMin + 5, 10), kMin);
    EXPECT_EQ(QmcxSaturatingSubtract(kMax - 5, -10), kMax);
}

TEST_F(HistoricalPeriodTest, EitherEndMayBeLeftOut)
{
    const auto model = Create(u"HistoricalPeriod = 86400;", QmcxRunConfiguration);
    ZorScopedClock clock(Eastern(2024, 1, 10, 12));
    CZorPtr<IZorDate> start;
    EXPECT_FALSE(model->GetHistoricalPeriod(&start, nullptr));
    // The end would be 9 January at 16:00, and the one-day period puts the start at 8 January,
    // 16:00.
    EXPECT_EQ(start->GetTime(), Eastern(2024, 1, 8, 16));
    CZorPtr<IZorDate> end;
    EXPECT_FALSE(model->GetHistoricalPeriod(nullptr, &end));
    EXPECT_EQ(end->GetTime(), Eastern(2024, 1, 9, 16));
    // With both outputs null the call still succeeds.
    EXPECT_FALSE(model->GetHistoricalPeriod(nullptr, nullptr));
}

TEST_F(HistoricalPeriodTest, TheDefaultStartIsTenYearsBeforeAnyEnd)
{
    const auto model = Create(u"x = 1;");
    auto* facade = static_cast<CQmcxInterface*>(model.Get());
    // The derived start keeps the +3 h offset of the given end.
    const auto end = XZorDate::New(1000 * kDay, 3 * kHour);
    const auto start = facade->GetHistoricalStartDefault(end.Get());
    EXPECT_EQ(start->GetTime(), 1000 * kDay - QmcxTenYears);
    EXPECT_EQ(start->GetLocalOffset(), 3 * kHour);
    // No date: ten years before the last close.
    ZorScopedClock clock(Eastern(2024, 1, 10, 12));
    // An argument that is not a date falls back to ten years before the last close.
    EXPECT_EQ(facade->GetHistoricalStartDefault(XZorString::Of(u"x").Get())->GetTime(),
              Eastern(2024, 1, 9, 16) - QmcxTenYears);
}

} // namespace
