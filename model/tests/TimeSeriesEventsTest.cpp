// A series read point by point through Events, LastEvent, At, Value and Age.
#include "model/TimeSeries/TimeSeriesEvents.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "model/tests/TimeSeriesTestSupport.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using zor_ac_test::Inspect;

constexpr uint32_t kFuture = 0x80002;

// Each test starts from three points, values 1, 2 and 3 at times 100, 200 and 300. They are read
// through driver_, which also counts fetches and records the modes asked for.
class TimeSeriesEventsTest : public TimeSeriesTestBase {
protected:
    TimeSeriesEventsTest()
        : driver_(ZorNew<CScriptedSeriesDriver>(CScriptedSeriesDriver::Points{{100, 1}, {200, 2}, {300, 3}})),
          series_(SeriesOver(driver_.Get()))
    {
    }

    static CZorPtr<IZorBase> Real(double v) { return CZorPtr<IZorBase>(ZorAcMakeRealConstant(v).Get()); }
    static CZorPtr<IZorBase> Bool(bool v) { return CZorPtr<IZorBase>(MakeBoolConstant(v).Get()); }

    static CZorPtr<IZorAcOperator> MemberOf(IZorAcOperator* object, const char16_t* name, uint32_t* code = nullptr)
    {
        CZorPtr<IZorAcOperator> out;
        // The member is looked up through the object's IZorAcClass interface. When the object has
        // none, the expectation fails, the result stays null and code reads 0.
        const auto structure = CZorPtr<IZorAcClass>::Query(object);
        EXPECT_TRUE(structure);
        const uint32_t c = structure ? structure->GetMember(XZorString::Of(name).Get(), out) : 0;
        if (code)
            *code = c;
        return out;
    }

    CZorPtr<IZorAcOperator> Events(CQmcxTimeSeriesClass* series, IZorObjectMap* arguments)
    {
        return Call(Member(series, u"Events").Get(), arguments);
    }
    // Calls Events with no arguments on the fixture series; the Required test shows this equals
    // Events with Required false.
    CZorPtr<IZorAcOperator> Events() { return Events(series_.Get(), Arguments({}).Get()); }
    // At with these arguments, null when it fails (the failure in rc).
    CZorPtr<IZorAcOperator> At(IZorObjectMap* arguments, CZorPtr<IZorRc>& rc)
    {
        return Call(MemberOf(Events().Get(), u"At").Get(), arguments, rc);
    }
    CZorPtr<IZorAcOperator> At(double index)
    {
        return Call(MemberOf(Events().Get(), u"At").Get(), Arguments({{u"Index", Real(index).Get()}}).Get());
    }
    // Each helper call builds a fresh Events object and member operator. Tests therefore compare
    // or evaluate new objects each time, while the fetch count shows the data is fetched only once
    // per context.
    CZorPtr<IZorAcOperator> Last() { return MemberOf(Events().Get(), u"LastEvent"); }

    static double Value(IZorAcOperator* event, CZorPtr<IZorRc>* rc = nullptr)
    {
        return Evaluate(MemberOf(event, u"Value").Get(), rc);
    }
    static double Age(IZorAcOperator* event) { return Evaluate(MemberOf(event, u"Age").Get()); }

    static void ExpectFuture(const CZorPtr<IZorRc>& rc)
    {
        // The site id is taken from rc itself, so only the error id, kFuture and the note are
        // really checked; a null rc passes site 0.
        EXPECT_TRUE(FailedWith(rc, rc ? CZorPtr<IZorRcEx>::Query(rc)->GetSiteId() : 0, ZorErrAcEvaluation, kFuture));
        EXPECT_EQ(NoteOf(rc), u"Database.Event");
    }

    // driver_ is declared before series_, so it is built first and series_ can be made over it in
    // the initializer list.
    const CZorPtr<CScriptedSeriesDriver> driver_;
    const CZorPtr<CQmcxTimeSeriesClass> series_;
};

TEST_F(TimeSeriesEventsTest, EventsCountBackFromTheLatestPointAtOrBeforeTheDate)
{
    // At 250 the latest point at or before the date is the one at 200. LastEvent reads 2 with age
    // 250 - 200 = 50, and At(-1) steps back to the point at 100, with age 150.
    SetDate(250);
    EXPECT_EQ(Value(Last().Get()), 2);
    EXPECT_EQ(Age(Last().Get()), 50);
    EXPECT_EQ(Value(At(-1).Get()), 1);
    EXPECT_EQ(Age(At(-1).Get()), 150);
    CZorPtr<IZorRc> rc;
    // At(-2) would need a point before 100; there is none, so evaluating its Value fails with
    // kFuture.
    Value(At(-2).Get(), &rc);
    ExpectFuture(rc);
    // One fetch of the plain values serves every event of the context.
    EXPECT_EQ(driver_->Fetches(), 1);
    EXPECT_EQ(driver_->Modes(), std::vector<uint32_t>{kQmcxSeriesValues});

    // A point exactly at the date counts. At 300, LastEvent is the point at 300 with age 0, and
    // At(-2) reaches back to the point at 100.
    SetDate(300);
    EXPECT_EQ(Value(Last().Get()), 3);
    EXPECT_EQ(Age(Last().Get()), 0);
    EXPECT_EQ(Value(At(-2).Get()), 1);
}

TEST_F(TimeSeriesEventsTest, AroundTheFirstPoint)
{
    // At 99.98 no point lies at or before the date, so Value and Age come out as NaN instead of
    // failing.
    SetDate(99.98);
    EXPECT_TRUE(std::isnan(Value(Last().Get())));
    EXPECT_TRUE(std::isnan(Age(Last().Get())));
    SetDate(99.995);
    // At 99.995 the point at 100, only 0.005 after the date, is taken as the last event, while
    // 0.02 after was not. Its age is 99.995 - 100 = -0.005.
    EXPECT_EQ(Value(Last().Get()), 1);
    {
        const ZorTraceCapture traces;  // an event after the date has a negative age, traced
        EXPECT_NEAR(Age(Last().Get()), -0.005, 1e-6);
        EXPECT_EQ(traces.Count(), 1u);
    }

    const auto empty = SeriesOver(ZorNew<CScriptedSeriesDriver>(CScriptedSeriesDriver::Points{}, 1).Get());
    CZorPtr<IZorRc> rc;
    // With no points at all, reading LastEvent fails with kFuture instead of giving NaN as it does
    // before the first point.
    Value(MemberOf(Events(empty.Get(), Arguments({}).Get()).Get(), u"LastEvent").Get(), &rc);
    ExpectFuture(rc);
}

TEST_F(TimeSeriesEventsTest, AtTakesZeroOrANegativeWholeIndex)
{
    CZorPtr<IZorRc> rc;
    // At with no arguments names the same event as LastEvent, and an unlabelled argument is taken
    // as Index; both calls succeed and leave rc null.
    EXPECT_EQ(ZorComparable::Compare(At(Arguments({}).Get(), rc).Get(), Last().Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(At(Arguments({{nullptr, Real(-1).Get()}}).Get(), rc).Get(), At(-1).Get()), 0);
    EXPECT_FALSE(rc);
    const auto proxy = ZorNew<CZorAcrProxy>(u"v");
    struct Row {
        const char16_t* label;
        CZorPtr<IZorBase> index;
        uint32_t code;
        const char16_t* name;
    } rows[] = {
        {u"Index", Real(1), kFuture, u"Index"},
        {u"Index", Real(-0.5), ZorAccErrorCode::kArgumentType, u"Index"},
        {u"Index", Real(-1e300), ZorAccErrorCode::kArgumentType, u"Index"},
        {u"Index", Real(-std::numeric_limits<double>::infinity()), ZorAccErrorCode::kArgumentType, u"Index"},
        {u"Index", Real(std::numeric_limits<double>::quiet_NaN()), ZorAccErrorCode::kArgumentType, u"Index"},
        {u"Index", CZorPtr<IZorBase>(static_cast<IZorAcrValue*>(proxy.Get())), ZorAccErrorCode::kArgumentType,
         u"Index"},
        {u"Back", Real(-1), ZorAccErrorCode::kUnknownArgumentLabel, u"Back"},
    };
    // Index 1 points past the last event and fails with kFuture. Fractions, -1e300 (whole but
    // still refused), infinity, NaN and a variable fail as argument-type errors naming Index. An
    // unknown label is reported under its own name. In every row At itself returns null.
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.name));
        EXPECT_FALSE(At(Arguments({{row.label, row.index.Get()}}).Get(), rc));
        EXPECT_EQ(Inspect(rc.Get()).code, row.code);
        EXPECT_EQ(Inspect(rc.Get()).name, row.name);
    }
}

TEST_F(TimeSeriesEventsTest, RequiredChangesNoValueButTellsEventsApart)
{
    SetDate(250);
    const auto required = Events(series_.Get(), Arguments({{u"Required", Bool(true).Get()}}).Get());
    const auto plain = Events(series_.Get(), Arguments({{u"Required", Bool(false).Get()}}).Get());
    // Required true and false read the same value at 250, yet the two Events objects compare
    // unequal.
    EXPECT_EQ(Value(MemberOf(required.Get(), u"LastEvent").Get()), Value(MemberOf(plain.Get(), u"LastEvent").Get()));
    EXPECT_NE(ZorComparable::Compare(required.Get(), plain.Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(plain.Get(), Events().Get()), 0);

    CZorPtr<IZorRc> rc;
    const auto procedure = Member(series_.Get(), u"Events");
    // Required accepts only a bool. An unlabelled argument has no place in Events and is reported
    // with an empty name.
    EXPECT_FALSE(Call(procedure.Get(), Arguments({{u"Required", Real(1).Get()}}).Get(), rc));
    EXPECT_EQ(Inspect(rc.Get()).code, ZorAccErrorCode::kArgumentType);
    EXPECT_EQ(Inspect(rc.Get()).name, u"Required");
    EXPECT_FALSE(Call(procedure.Get(), Arguments({{nullptr, Bool(true).Get()}}).Get(), rc));
    EXPECT_EQ(Inspect(rc.Get()).code, ZorAccErrorCode::kUnknownArgumentLabel);
    EXPECT_EQ(Inspect(rc.Get()).name, u"");

    // Member names must match exactly: Events has LastEvent but no Last, and an event has Value
    // but no value.
    for (const auto& [object, name] : {std::pair{Events(), u"Last"}, std::pair{Last(), u"value"}}) {
        uint32_t code = 0;
        EXPECT_FALSE(MemberOf(object.Get(), name, &code));
        EXPECT_EQ(code, ZorAccErrorCode::kUnknownMember);
    }
}

TEST_F(TimeSeriesEventsTest, FetchFailuresAreKeptForTheContext)
{
    // The driver fails every fetch with site 0x1234. Both the LastEvent and the At(-1) reads get
    // that failure from a single fetch, so the failure is kept for the context.
    driver_->FailWith(ZorRcNew(0x1234, ZorErrInvalidCall));
    SetDate(250);
    CZorPtr<IZorRc> rc;
    Value(Last().Get(), &rc);
    EXPECT_TRUE(FailedWith(rc, 0x1234, ZorErrInvalidCall, 0));
    Value(At(-1).Get(), &rc);
    EXPECT_TRUE(FailedWith(rc, 0x1234, ZorErrInvalidCall, 0));
    EXPECT_EQ(driver_->Fetches(), 1);
}

} // namespace
