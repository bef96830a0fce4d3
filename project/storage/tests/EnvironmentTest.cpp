// The execution environment: a stop level that only rises, the processor
// count and its cap, dates in the exchange's zone with their cache, and the
// break flag of one task.
#include "core/common/Interaction/InterThread/ItCall.h"
#include "core/common/Object/Comparable.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/Values/Integers.h"
#include "platform/System/ProcessorCount.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"
#include "project/storage/tests/SettingsTestSupport.h"
#include "testing/TimeSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using namespace zor_settings_test;

// One second in microseconds, the unit of the timestamps here.
constexpr int64_t kSecond = 1000000;

// Each call builds a new environment, so no stop level or cached date carries over.
CZorPtr<IQmxxInterface> NewEnvironment()
{
    CZorPtr<IQmxxInterface> environment;
    QmxxCreateInterface(environment);
    return environment;
}

// Builds the UTC moment of a date and hour; the other fields keep their defaults, and offset 0
// reads them as UTC.
int64_t EnvironmentUtcTime(int64_t year, uint64_t month, uint64_t day, uint64_t hour)
{
    XZorDateFields fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    int64_t time = 0;
    XZorDateFields::ToTime(fields, 0, time);
    return time;
}

class Environment : public StdSettingsTest {};

TEST_F(Environment, StopLevelOnlyRises)
{
    const auto environment = NewEnvironment();
    EXPECT_FALSE(environment->IsSet());
    EXPECT_EQ(environment->GetStopLevel(), 0u);
    environment->SetStopLevel(3);
    // The lower request is ignored: the level stays 3.
    environment->SetStopLevel(2);
    EXPECT_EQ(environment->GetStopLevel(), 3u);
    EXPECT_TRUE(environment->IsSet());
    // Set raises the level to 1 at most, so a higher level stays.
    environment->Set();
    EXPECT_EQ(environment->GetStopLevel(), 3u) << "Set raises to 1 at most";
    // A null error report is accepted.
    environment->ReportError(nullptr);

    // Reached as a plain break flag, the environment stops at level 1.
    const auto flag = CZorPtr<IZorBreakFlag>::Query(NewEnvironment());
    ASSERT_TRUE(flag);
    flag->Set();
    EXPECT_EQ(CZorPtr<IQmxxInterface>::Query(flag)->GetStopLevel(), 1u);
}

// Raisers racing each other end at the highest level any of them asked for,
// whatever the interleaving.
TEST_F(Environment, StopLevelRaisedFromManyThreadsEndsAtTheHighest)
{
    for (int round = 0; round < 20; ++round) {
        const auto environment = NewEnvironment();
        std::vector<std::thread> raisers;
        for (uint64_t t = 0; t < 4; ++t) {
            // Thread t sets 1000 + t, 1004 + t and so on; its last level below 3000 is 2996 + t,
            // so thread 3 reaches 2999, the highest of all.
            raisers.emplace_back([&, t] {
                // Each thread climbs its own ladder: 1000 + t, 1004 + t, ...
                for (uint64_t level = 1000 + t; level < 3000; level += 4)
                    environment->SetStopLevel(level);
                // The late low request must not lower the level reached.
                environment->SetStopLevel(5);
            });
        }
        for (std::thread& raiser : raisers)
            raiser.join();
        // Each of the 20 rounds must end at 2999, whatever the interleaving.
        ASSERT_EQ(environment->GetStopLevel(), 2999u) << "round " << round;
    }
}

TEST_F(Environment, ProcessorCountIsTheMachinesLoweredOnlyByASmallerCoreSize)
{
    const uint64_t machine = zor::platform::ProcessorCount();
    ASSERT_GE(machine, 1u);
    struct CapCase {
        const char* what;
        Value coreSize;
        uint64_t expected;
    };
    // Null, 0 and a negative cap leave the machine's count, and a cap above the machine is
    // ignored; only a smaller positive cap lowers it, as with 1 and 2.
    const std::vector<CapCase> cases = {
        {"no cap", nullptr, machine},
        {"0 is no cap", Int(0), machine},
        {"a smaller cap", Int(1), 1},
        {"a cap of 2", Int(2), std::min<uint64_t>(2, machine)},
        {"a cap above the machine", Int(static_cast<int64_t>(machine) + 5), machine},
        {"a negative cap", Int(-1), machine},
    };
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case saves its setting before the environment it checks is created.
        SaveStd(Pairs({{u"CoreSize", c.coreSize}}));
        EXPECT_EQ(NewEnvironment()->GetProcessorCount(), c.expected);
    }
}

TEST_F(Environment, DatesAreInEasternTimeWithDaylightSaving)
{
    const auto environment = NewEnvironment();
    CZorPtr<IZorTimeZone> zone;
    environment->GetTimeZone(zone);
    CZorPtr<IZorTimeZone> again;
    environment->GetTimeZone(again);
    // The zone is the same object on each request.
    EXPECT_TRUE(ZorComparable::IsSame(zone.Get(), again.Get()));
    CZorPtr<IZorString> name;
    zone->GetName(name);
    EXPECT_EQ(XZorString::View(name), u"EST");

    CZorPtr<IZorDate> summer;
    CZorPtr<IZorDate> winter;
    // At 16:00 UTC the July date has offset -4h for daylight saving and the January date -5h;
    // GetTime keeps the UTC moment.
    environment->GetDate(EnvironmentUtcTime(2014, 7, 1, 16), summer);
    environment->GetDate(EnvironmentUtcTime(2014, 1, 2, 16), winter);
    EXPECT_EQ(summer->GetTime(), EnvironmentUtcTime(2014, 7, 1, 16));
    EXPECT_EQ(summer->GetLocalOffset(), -4 * kHour);
    EXPECT_EQ(winter->GetLocalOffset(), -5 * kHour);

    EXPECT_EQ(QmxxLocalOffsetAt(environment.Get(), EnvironmentUtcTime(2014, 7, 1, 16)), -4 * kHour);
    EXPECT_EQ(QmxxLocalOffsetAt(environment.Get(), EnvironmentUtcTime(2014, 1, 2, 16)), -5 * kHour);
    // Without an environment the offset is 0.
    EXPECT_EQ(QmxxLocalOffsetAt(nullptr, EnvironmentUtcTime(2014, 7, 1, 16)), 0);
}

TEST_F(Environment, OnlyTheFirstDateOfEachSecondIsCached)
{
    const auto environment = NewEnvironment();
    // 250000 µs puts the time a quarter second into its second.
    const int64_t time = EnvironmentUtcTime(2014, 1, 2, 16) + 250000;
    CZorPtr<IZorDate> first;
    CZorPtr<IZorDate> same;
    CZorPtr<IZorDate> laterInSecond;
    CZorPtr<IZorDate> laterAgain;
    CZorPtr<IZorDate> nextSecond;
    environment->GetDate(time, first);
    environment->GetDate(time, same);
    // time + 1 falls in the same second but is a different time: each request builds a new date,
    // and the cached first one stays.
    environment->GetDate(time + 1, laterInSecond);
    environment->GetDate(time + 1, laterAgain);
    environment->GetDate(time + kSecond, nextSecond);
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), same.Get()));
    EXPECT_EQ(laterInSecond->GetTime(), time + 1);
    EXPECT_FALSE(ZorComparable::IsSame(first.Get(), laterInSecond.Get()));
    EXPECT_FALSE(ZorComparable::IsSame(laterInSecond.Get(), laterAgain.Get())) << "the second one is not cached";
    CZorPtr<IZorDate> firstAgain;
    environment->GetDate(time, firstAgain);
    EXPECT_TRUE(ZorComparable::IsSame(first.Get(), firstAgain.Get())) << "the later time did not displace it";

    // Before 2000 a second is cut toward zero, so -0.5 s shares second 0
    // with +0.5 s, and each keeps its own time.
    CZorPtr<IZorDate> before;
    CZorPtr<IZorDate> after;
    // -0.5 s and +0.5 s share second 0, yet each date keeps its exact time.
    environment->GetDate(-kSecond / 2, before);
    environment->GetDate(kSecond / 2, after);
    EXPECT_EQ(before->GetTime(), -kSecond / 2);
    EXPECT_EQ(after->GetTime(), kSecond / 2);
}

// Sections ask for the dates of their days all at once: every thread gets
// the one date kept for a time, whichever thread asked first.
TEST_F(Environment, ThreadsAskingAtOnceShareTheKeptDateOfEachTime)
{
    const auto environment = NewEnvironment();
    constexpr int kThreads = 6;
    constexpr int kDays = 200;
    const int64_t start = EnvironmentUtcTime(2014, 1, 2, 16);
    // seen[t] is written only by thread t, so threads never write the same slot.
    std::vector<std::vector<CZorPtr<IZorDate>>> seen(kThreads, std::vector<CZorPtr<IZorDate>>(kDays));
    {
        // The jthreads join when the block ends, before any result is checked.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Each thread walks the days from another place.
                for (int k = 0; k < kDays; ++k) {
                    // With 6 threads and 200 days, thread t starts at day t * 200 / 6, that is 0,
                    // 33, 66, 100, 133 and 166, and wraps around.
                    const int day = (k + t * kDays / kThreads) % kDays;
                    environment->GetDate(start + day * 24 * kHour, seen[t][day]);
                }
            });
    }
    // For each day every thread must hold the very date thread 0 got, and its time must be that
    // day's moment.
    for (int day = 0; day < kDays; ++day) {
        ASSERT_TRUE(seen[0][day]);
        EXPECT_EQ(seen[0][day]->GetTime(), start + day * 24 * kHour);
        for (int t = 1; t < kThreads; ++t)
            EXPECT_TRUE(ZorComparable::IsSame(seen[0][day].Get(), seen[t][day].Get())) << day << " " << t;
    }
}

class TaskBreakFlag : public ZorLeakCheckTest {};

TEST_F(TaskBreakFlag, StopsForItsOwnFlagItsEnvironmentOrACancelledCall)
{
    {
        // Without environment or call the flag stops only for its own Set.
        const auto flag = ZorNew<CQmxxBreakFlag>(nullptr, nullptr);
        EXPECT_FALSE(flag->IsSet());
        flag->Set();
        EXPECT_TRUE(flag->IsSet());
        // A task's flag is not offered as a plain break flag.
        EXPECT_FALSE(CZorPtr<IZorBreakFlag>::Query(static_cast<IQmxxBreakFlag*>(flag.Get())))
            << "a task's flag is no plain break flag";
    }
    {
        const auto environment = NewEnvironment();
        const auto flag = ZorNew<CQmxxBreakFlag>(environment.Get(), nullptr);
        EXPECT_FALSE(flag->IsSet());
        // Raising the environment's stop level sets the flag.
        environment->SetStopLevel(2);
        EXPECT_TRUE(flag->IsSet());
    }
    {
        CZorPtr<CZorRpcItCall> call;
        ASSERT_FALSE(CZorRpcItCall::Create(1, nullptr, call));
        const auto flag = ZorNew<CQmxxBreakFlag>(NewEnvironment().Get(), call->AsClientCall());
        EXPECT_FALSE(flag->IsSet());
        // Cancelling the call's server side sets the flag; answering afterwards still returns no
        // failure.
        call->AsServerCall()->Cancel();
        EXPECT_TRUE(flag->IsSet());
        EXPECT_FALSE(call->Answer(nullptr, nullptr));
    }
    {
        // Objects that are neither an environment nor a call are not kept.
        const auto integer = ZorNew<CZorInteger>(1);
        const auto flag = ZorNew<CQmxxBreakFlag>(static_cast<IZorInteger*>(integer.Get()),
                                                 static_cast<IZorInteger*>(integer.Get()));
        EXPECT_FALSE(flag->IsSet());
        // A count of 1 shows the flag kept no reference to the integer.
        EXPECT_EQ(integer->CountWord(), 1) << "no reference kept";
    }
}

} // namespace
