/*
 * Tests the Time, Timestamp and Date name spaces of the system resolution map. Time.Interval
 * yields a number of seconds, Timestamp.Date and Timestamp.Now yield seconds since 2000-01-01
 * 00:00 UTC, and Date.Date and Date.Now yield date constants that keep a local offset. The fixture
 * resolves text in a map without a server (Run), in one around a shared fake server (RunServed),
 * or in a fresh map around any given server object (RunIn). A server supplies the default zone and
 * a placeholder for the current date. Without one, fixed fallbacks apply, and the tests pin those
 * down too.
 */
#include "core/common/Object/Comparable.h"
#include "core/common/System/Times/Date.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/EvaluationContext.h"
#include "math/ac/Functions/Structures/Date/DateClass/AcDateClassProcedure.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"
#include "math/ac/Functions/Structures/Time/AcTimeSpaceProcedure.h"
#include "math/ac/Functions/Structures/Timestamp/TimestampClass/AcTimestampClassProcedure.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "testing/AcCompileTestSupport.h"
#include "math/ac/tests/AcFakeResolutionServer.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace zor_ac_test;
namespace code = ZorAccErrorCode;

// Date times and offsets are held in microseconds, one million to a second, as in the EST offset
// -5 * 3600 * kSecond.
constexpr int64_t kSecond = 1000000;

class AcTimestampDateTimeTest : public ZorLeakCheckTest {
protected:
    // Resolved in a map without server, or in one with the fake server.
    Resolved Run(std::u16string_view text) { return Resolve(plain_.Get(), text, source_.Get()); }
    // Uses served_, whose fake server supplies the zone and the current date.
    Resolved RunServed(std::u16string_view text) { return Resolve(served_.Get(), text, source_.Get()); }
    // Builds a fresh map around the given server for each call and passes no source, so failures
    // from it cannot be checked with SourceIs.
    static Resolved RunIn(IZorBase* server, std::u16string_view text)
    {
        const auto map = CreateSystemResolutionMap(server);
        return Resolve(map.Get(), text, nullptr);
    }

    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
    const CZorPtr<IZorAcResolutionMap> plain_ = CreateSystemResolutionMap(nullptr);
    // Kept as a member so that tests can set its placeholder date and read its current date after
    // resolving through served_.
    const CZorPtr<CFakeResolutionServer> server_ = ZorNew<CFakeResolutionServer>();
    const CZorPtr<IZorAcResolutionMap> served_ = CreateSystemResolutionMap(server_->AsBase());
};

// Returns -1e300 when the value is no real function and -2e300 when evaluation fails, so neither
// case can match an expected result in these tests.
double EvaluateReal(IZorBase* value)
{
    const auto real = CZorPtr<IZorAcrValue>::Query(value);
    if (!real)
        return -1e300;
    ZorAcEvaluationContext context;
    const double x = real->Evaluate(context);
    return context.Failed() ? -2e300 : x;
}

// Returns an empty pointer unless the value is a date constant.
CZorPtr<IZorDate> DateOf(IZorBase* value)
{
    CZorPtr<IZorDate> date;
    if (const auto constant = CZorPtr<IZorAcDateConstant>::Query(value))
        constant->Value(date);
    return date;
}

// Returns "(none)" for a value that is no function, so failure messages still show something.
std::u16string FunctionText(IZorBase* value)
{
    const auto function = CZorPtr<IZorAcFunction>::Query(value);
    return function ? TextOf(function.Get()) : u"(none)";
}

// Units have fixed lengths: Days: 1, Hours: 2 gives 86400 + 7200 = 93600. A year is 31557600 s
// (365.25 days) and a month a twelfth of that, 2629800 s, so Months: 2 gives 5259600.
TEST_F(AcTimestampDateTimeTest, IntervalsInSeconds)
{
    struct Case {
        const char16_t* text;
        double seconds;
    };
    const Case cases[] = {
        {u"Time.Interval(Days: 1, Hours: 2)", 93600},
        {u"Time.Interval(Months: 2)", 5259600},
        {u"Time.Interval(Years: 1)", 31557600},
        {u"Time.Interval(Minutes: 1.5, Seconds: 10)", 100},
        {u"Time.Interval(Hours: -1)", -3600},
        {u"Time.Interval()", 0},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.text);
        ASSERT_FALSE(r.rc) << Narrow(c.text);
        EXPECT_TRUE(IsConst(r.value.Get(), c.seconds)) << Narrow(c.text) << ": " << Narrow(FunctionText(r.value.Get()));
    }
}

// With variables as fields the interval stays a formula: x = 2, h = 0.5 gives 172800 + 1800 + 5,
// and changing x alone changes the next evaluation.
TEST_F(AcTimestampDateTimeTest, AnIntervalOverVariablesFollowsThem)
{
    const auto r = Run(u"real x; real h; Time.Interval(Days: x, Hours: h, Seconds: 5)");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    // The declarations persist in plain_, so LookUp finds the proxies for x and h after Run.
    const auto x = CZorPtr<IZorAcrProxy>::Query(LookUp(plain_.Get(), u"x"));
    const auto h = CZorPtr<IZorAcrProxy>::Query(LookUp(plain_.Get(), u"h"));
    ASSERT_TRUE(x && h);
    x->SetValue(2);
    h->SetValue(0.5);
    EXPECT_EQ(EvaluateReal(r.value.Get()), 2 * 86400 + 1800 + 5);
    x->SetValue(-1);
    EXPECT_EQ(EvaluateReal(r.value.Get()), -86400 + 1800 + 5);
}

// Fractional fields lose their fraction, so Year 2000.9 and Day 1.7 give the same 0 as 2000-01-01.
// Zone names match in either case: 05:00 in "EST" or "est" is 10:00 UTC, 36000 s.
TEST_F(AcTimestampDateTimeTest, TimestampsOfFieldsInAZone)
{
    const ZorTraceCapture traces;  // the fields outside the calendar are traced
    struct Case {
        const char16_t* text;
        double seconds;
    };
    const Case cases[] = {
        {u"Timestamp.Date(Year: 2000, Month: 1, Day: 1, Timezone: \"Z\")", 0},
        {u"Timestamp.Date(Year: 2000, Month: 1, Day: 2, Timezone: \"Z\")", 86400},
        {u"Timestamp.Date(Year: 2000.9, Month: 1, Day: 1.7, Timezone: \"Z\")", 0},
        {u"Timestamp.Date(Year: 2000, Month: 1, Day: 1, Hour: 5, Timezone: \"EST\")", 36000},
        {u"Timestamp.Date(Year: 2000, Month: 1, Day: 1, Hour: 5, Timezone: \"est\")", 36000},
        // Summer time: 00:00 PDT is 07:00 UTC, 182 days after the origin.
        {u"Timestamp.Date(Year: 2000, Month: 7, Day: 1, Timezone: \"PST\")", 182 * 86400 + 7 * 3600},
        // Outside the calendar the core's approximate formula applies:
        // year 0, month 0, day 0 lie 1051965270 minutes before the origin,
        // and a negative hour wraps around to an hour back.
        {u"Timestamp.Date(Hour: 1, Timezone: \"Z\")", (60.0 - 1051965270.0) * 60},
        {u"Timestamp.Date(Year: 2000, Month: 1, Day: 1, Hour: -1, Timezone: \"Z\")", -3600},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.text);
        ASSERT_FALSE(r.rc) << Narrow(c.text) << ": " << Narrow(RcText(r.rc.Get()));
        EXPECT_TRUE(IsConst(r.value.Get(), c.seconds)) << Narrow(c.text) << ": " << Narrow(FunctionText(r.value.Get()));
    }
}

// 2024-01-15 09:30 EST is 14:30 UTC. From 2000 to 2024 are 8766 days, plus 14 gives 8780 days, or
// 758592000 s, and 14.5 hours more make 758644200.
TEST_F(AcTimestampDateTimeTest, DatesKeepTheirZonesOffset)
{
    auto r = Run(u"d = Date.Date(Year: 2024, Month: 1, Day: 15, Hour: 9, Minute: 30, Timezone: \"EST\"); d");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    // The text shows the local wall time, not the UTC time.
    EXPECT_EQ(FunctionText(r.value.Get()), u"Date[2024-01-15T09:30:00.000]");
    const auto date = DateOf(r.value.Get());
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetLocalOffset(), -5 * 3600 * kSecond);
    r = Run(u"d.StandardInterval");
    EXPECT_TRUE(IsConst(r.value.Get(), 758644200)) << Narrow(FunctionText(r.value.Get()));

    // Subtracting two dates gives their distance in seconds; one day apart here gives 86400.
    r = Run(u"Date.Date(Year: 2000, Month: 1, Day: 2, Timezone: \"Z\") - Date.Date(Timezone: \"Z\")");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_TRUE(IsConst(r.value.Get(), 86400));

    // Fields not given are those of 2000-01-01 00:00; without a server the
    // zone is "EST".
    r = Run(u"e = Date.Date(Hour: 1); e.StandardInterval");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    EXPECT_TRUE(IsConst(r.value.Get(), 6 * 3600));
    EXPECT_EQ(FunctionText(LookUp(plain_.Get(), u"e").Get()), u"Date[2000-01-01T01:00:00.000]");
}

// Each failure names the argument involved. An unlabelled argument fails as an unknown label with
// an empty name. Unknown labels, wrong types, unrecognised zones (here "UTC" and "" but not "Z"),
// variables where a constant is needed, and values the calendar cannot hold, including infinities
// and NaN, each name their argument. A variable is refused before its label is checked, so Week: w
// fails as a type error, just as Year: y does.
TEST_F(AcTimestampDateTimeTest, FailuresNameTheArgument)
{
    const ZorTraceCapture traces;  // now without a server is traced
    struct Case {
        const char16_t* text;
        uint32_t code;
        uint64_t site; // 0: a site of the implementation's own
        const char16_t* name;
    };
    const Case cases[] = {
        {u"Time.Interval(1)", code::kUnknownArgumentLabel, 0x7165c8d2c8f78d4c, u""},
        {u"Time.Interval(Weeks: 1)", code::kUnknownArgumentLabel, 0xacea1203399e852a, u"Weeks"},
        {u"Time.Interval(Days: \"a\")", code::kArgumentType, 0xcdb652115d3b5b0c, u"Days"},
        {u"Time.Interval(Weeks: \"a\")", code::kArgumentType, 0xcdb652115d3b5b0c, u"Weeks"},

        {u"Timestamp.Date(1)", code::kUnknownArgumentLabel, 0, u""},
        {u"Timestamp.Date(Timezone: \"UTC\")", code::kArgumentType, 0x634c19e3868b9905, u"Timezone"},
        {u"Timestamp.Date(Timezone: \"\")", code::kArgumentType, 0x634c19e3868b9905, u"Timezone"},
        {u"Timestamp.Date(Timezone: 3)", code::kArgumentType, 0x634c19e3868b9905, u"Timezone"},
        {u"Timestamp.Date(Week: 1)", code::kUnknownArgumentLabel, 0x860b1c1d6663e03d, u"Week"},
        {u"real y; Timestamp.Date(Year: y)", code::kArgumentType, 0x75be0e8a9aba3337, u"Year"},
        {u"real w; Timestamp.Date(Week: w)", code::kArgumentType, 0x75be0e8a9aba3337, u"Week"},
        {u"Timestamp.Date(Year: 1e30)", code::kArgumentType, 0, u"Year"},
        {u"Timestamp.Date(Year: -200001)", code::kArgumentType, 0, u"Year"},
        {u"Timestamp.Date(Month: 2e19)", code::kArgumentType, 0, u"Month"},
        {u"Timestamp.Date(Second: -1e19)", code::kArgumentType, 0, u"Second"},
        {u"Timestamp.Date(Hour: 1e308 * 10)", code::kArgumentType, 0, u"Hour"},
        {u"Timestamp.Date(Year: -1e308 * 10)", code::kArgumentType, 0, u"Year"},
        {u"Timestamp.Date(Minute: 1e308 * 10 - 1e308 * 10)", code::kArgumentType, 0, u"Minute"},
        {u"Timestamp.Now(Timezone: 3)", code::kArgumentType, 0x5d4c7c615dea1732, u"Timezone"},
        {u"Timestamp.Now(Zone: \"Z\")", code::kUnknownArgumentLabel, 0xafe0fb8ae5e20762, u"Zone"},
        {u"Timestamp.Now(1)", code::kUnknownArgumentLabel, 0, u""},
        {u"Timestamp.Now()", code::kUnexpected, 0x3181d55296d49ce0, u""},

        {u"Date.Date(1)", code::kUnknownArgumentLabel, 0, u""},
        {u"Date.Date(Timezone: \"Mars\")", code::kArgumentType, 0xd7e0f686c307101, u"Timezone"},
        {u"Date.Date(Year: \"x\")", code::kArgumentType, 0xd9241e1030a7e71d, u"Year"},
        {u"Date.Date(Week: 1)", code::kUnknownArgumentLabel, 0xf3384435f290a71f, u"Week"},
        {u"Date.Date(Day: 1e20)", code::kArgumentType, 0, u"Day"},
        {u"Date.Now(Timezone: \"Mars\")", code::kArgumentType, 0x81ad16cf8a39e984, u"Timezone"},
        {u"Date.Now(Year: 2000)", code::kUnknownArgumentLabel, 0x62f01c832d380134, u"Year"},
        {u"Date.Now(1)", code::kUnknownArgumentLabel, 0, u""},
    };
    for (const Case& c : cases) {
        const auto r = Run(c.text);
        ASSERT_TRUE(r.rc) << Narrow(c.text);
        const AccFailure f = Inspect(r.rc.Get());
        EXPECT_EQ(f.code, c.code) << Narrow(c.text);
        // A site of 0 in the table means the site is not checked.
        if (c.site) {
            EXPECT_EQ(f.site, c.site) << Narrow(c.text);
        }
        EXPECT_EQ(f.name, c.name) << Narrow(c.text);
        EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get())) << Narrow(c.text);
        EXPECT_FALSE(r.value);
    }
}

// With a server, Date.Now returns the server's current-date object itself, whatever zone is named.
// Timestamp.Now stays a formula over the server's placeholder, so setting a new date changes later
// evaluations.
TEST_F(AcTimestampDateTimeTest, NowFollowsTheServersPlaceholder)
{
    auto r = RunServed(u"Date.Now()");
    ASSERT_FALSE(r.rc);
    EXPECT_TRUE(ZorComparable::IsSame(r.value.Get(), server_->CurrentDate()));
    r = RunServed(u"Date.Now(Timezone: \"PST\")");
    EXPECT_TRUE(ZorComparable::IsSame(r.value.Get(), server_->CurrentDate()));

    r = RunServed(u"t = Timestamp.Now(); t");
    ASSERT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
    // The two dates differ in their second argument too, yet only their time shows in the result:
    // 86400 s, then -1500 s.
    server_->Placeholder()->SetValue(XZorDate::New(86400 * kSecond, 0).Get());
    EXPECT_EQ(EvaluateReal(r.value.Get()), 86400);
    server_->Placeholder()->SetValue(XZorDate::New(-1500 * kSecond, 3600 * kSecond).Get());
    EXPECT_EQ(EvaluateReal(r.value.Get()), -1500);

    // The zone plays no part in the result.
    const auto zoned = RunServed(u"Timestamp.Now(Timezone: \"PST\")");
    ASSERT_FALSE(zoned.rc);
    EXPECT_EQ(ZorComparable::Compare(zoned.value.Get(), r.value.Get()), 0);
}

// A zone named in the call overrides the server's zone, and without one the server's zone is used.
TEST_F(AcTimestampDateTimeTest, TheServersZoneIsTheDefault)
{
    // The fake server's zone is "EST": midnight there is 05:00 UTC.
    auto r = RunServed(u"Timestamp.Date(Year: 2000, Month: 1, Day: 1)");
    EXPECT_TRUE(IsConst(r.value.Get(), 18000));
    r = RunServed(u"Timestamp.Date(Year: 2000, Month: 1, Day: 1, Timezone: \"Z\")");
    EXPECT_TRUE(IsConst(r.value.Get(), 0));

    // A server built with a date proxy and a UTC zone; ZoneRequests counts how often that zone was
    // asked for.
    const auto utc = ZorNew<CFakeResolutionServer>(ZorNew<CZorAcDateProxy>()->AsBase(), XZorTimeZone::NewUtc().Get());
    r = RunIn(utc->AsBase(), u"Timestamp.Date(Year: 2000, Month: 1, Day: 3)");
    EXPECT_TRUE(IsConst(r.value.Get(), 2 * 86400));
    r = RunIn(utc->AsBase(), u"Date.Date()");
    EXPECT_EQ(FunctionText(r.value.Get()), u"Date[2000-01-01T00:00:00.000]");
    const auto date = DateOf(r.value.Get());
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetTime(), 0);
    EXPECT_EQ(date->GetLocalOffset(), 0);
    EXPECT_GT(utc->ZoneRequests(), 0);
}

// A server without a zone gives the same fallbacks as no server at all.
TEST_F(AcTimestampDateTimeTest, WithoutAZoneFromTheServerTheFallbacksApply)
{
    const ZorTraceCapture traces;  // the machine's zone traces each time its standard offset is asked
    const auto zoneless = ZorNew<CFakeResolutionServer>(ZorNew<CZorAcDateProxy>()->AsBase(), nullptr);
    // Date: "EST".
    auto r = RunIn(zoneless->AsBase(), u"Date.Date()");
    ASSERT_TRUE(DateOf(r.value.Get()));
    // 2000-01-01 00:00 EST is 05:00 UTC, so the time is 5 hours in microseconds.
    EXPECT_EQ(DateOf(r.value.Get())->GetTime(), 5 * 3600 * kSecond);

    // Timestamp: the machine's zone, whatever it is.
    XZorDateFields fields;
    fields.year = 2010;
    fields.month = 6;
    fields.day = 15;
    CZorPtr<IZorDate> local;
    (void)XZorDateFields::ToDate(fields, ZorWinNewTimeZoneLocal().Get(), local);
    // The loop runs once with the zoneless server and once with no server at all.
    for (IZorBase* server : {zoneless->AsBase(), static_cast<IZorBase*>(nullptr)}) {
        r = RunIn(server, u"Timestamp.Date(Year: 2010, Month: 6, Day: 15)");
        EXPECT_TRUE(IsConst(r.value.Get(), static_cast<double>(local->GetTime()) / kSecond));
    }
}

// Without a current date, Date.Now produces a date constant for the moment of resolving. The test
// brackets that moment with clock readings taken before and after.
TEST_F(AcTimestampDateTimeTest, WithoutACurrentDateNowFallsBack)
{
    const ZorTraceCapture traces;  // now without a current date is traced
    int64_t before = 0;
    ZorWinNowUtc(before);
    auto r = Run(u"Date.Now()");
    auto zoned = Run(u"Date.Now(Timezone: \"Z\")");
    int64_t after = 0;
    ZorWinNowUtc(after);

    // A date constant of the moment of compiling, in "EST" unless named.
    for (const auto* value : {&r.value, &zoned.value}) {
        const auto date = DateOf(value->Get());
        ASSERT_TRUE(date);
        EXPECT_GE(date->GetTime(), before);
        EXPECT_LE(date->GetTime(), after);
    }
    const auto date = DateOf(r.value.Get());
    // The offset is compared with the one NewNorthAmerica(1) gives at the same instant, not with a
    // fixed number.
    EXPECT_EQ(date->GetLocalOffset(), XZorTimeZone::NewNorthAmerica(1)->OffsetAtUtc(date->GetTime()));
    EXPECT_EQ(DateOf(zoned.value.Get())->GetLocalOffset(), 0);

    // A server that holds no current date: Date.Now falls back as well,
    // Timestamp.Now cannot.
    const auto dateless = ZorNew<CFakeResolutionServer>(nullptr, XZorTimeZone::NewUtc().Get());
    r = RunIn(dateless->AsBase(), u"Date.Now()");
    ASSERT_TRUE(DateOf(r.value.Get()));
    EXPECT_EQ(DateOf(r.value.Get())->GetLocalOffset(), 0);
    r = RunIn(dateless->AsBase(), u"Timestamp.Now()");
    EXPECT_EQ(Inspect(r.rc.Get()).code, code::kUnexpected);
    // The site differs from the one the serverless map reports for Timestamp.Now, so each path can
    // be told apart.
    EXPECT_EQ(Inspect(r.rc.Get()).site, 0x721fc2f5c4851f79u);
}

// Procedures compare first by class id, then by mode, and hash to class id plus mode. The server
// they hold plays no part, so now and otherNow compare equal.
TEST_F(AcTimestampDateTimeTest, ProceduresCompareByClassThenMode)
{
    const auto now = ZorNew<CZorAcDateClassProcedure>(nullptr, 1);
    const auto date = ZorNew<CZorAcDateClassProcedure>(server_->AsBase(), 2);
    const auto otherNow = ZorNew<CZorAcDateClassProcedure>(server_->AsBase(), 1);
    const auto stamp = ZorNew<CZorAcTimestampClassProcedure>(nullptr, 1);
    const auto interval = ZorNew<CZorAcTimeSpaceProcedure>();

    EXPECT_EQ(ZorComparable::Compare(now->AsBase(), otherNow->AsBase()), 0);
    EXPECT_LT(ZorComparable::Compare(now->AsBase(), date->AsBase()), 0);
    EXPECT_GT(ZorComparable::Compare(date->AsBase(), now->AsBase()), 0);
    EXPECT_EQ(ZorComparable::Hash(date->AsBase()), CZorAcDateClassProcedure::kClassId + 2);
    EXPECT_EQ(ZorComparable::Hash(interval->AsBase()), CZorAcTimeSpaceProcedure::kClassId + 1);
    // Class ids decide between classes.
    EXPECT_GT(ZorComparable::Compare(stamp->AsBase(), now->AsBase()), 0);
    EXPECT_LT(ZorComparable::Compare(interval->AsBase(), now->AsBase()), 0);
}

} // namespace
