/*
 * Checks how CQmcxSession chooses and records discrete variables, what it reports about a
 * function's dependencies, and how CQmcxDiscreteVariable orders and hashes. GetGenericVariable
 * takes an id, a count, a mean and a deviation, writes the chosen index and returns a falsy result
 * on success. A choice from the previous session's map comes first, limited into the count;
 * otherwise the index comes from the mean. A later declaration of the same id must repeat its
 * parameters and gets the first index back.
 */
#include "model/Session/Session.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "model/Interface/ModelErrors.h"
#include "model/Optimization/DiscreteVariable.h"
#include "model/tests/ModelTestSupport.h"
#include "testing/SpecialDoubles.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace qm_model_test;

class SessionTest : public ModelTest {
protected:
    // The previous map, when given, supplies earlier choices keyed by id; without one, each index
    // comes from its mean and deviation.
    CZorPtr<CQmcxSession> NewSession(IZorObjectMap* previous = nullptr)
    {
        return ZorNew<CQmcxSession>(environment_.Get(), previous, nullptr, false);
    }

    // Builds the frozen one-entry map from id to a CZorInteger index, the form NewSession takes as
    // previous choices.
    static CZorPtr<IZorObjectMap> Assignment(std::u16string_view id, int64_t index)
    {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        b->Set(XZorString::Of(id).Get(), ZorNew<CZorInteger>(index)->AsBase());
        CZorPtr<IZorObjectMap> out;
        XZorObjectMap::Freeze(b, out);
        return out;
    }
};

TEST_F(SessionTest, ANewIdTakesThePreviousChoiceWithinItsCount)
{
    const auto session = NewSession(Assignment(u"a", 7).Get());
    ZorTraceCapture traces;
    uint64_t index = 99;
    // Five values now: the choice of 7 is cut to the last one.
    EXPECT_FALSE(session->GetGenericVariable(XZorString::Of(u"a").Get(), 5, 0, 1, &index));
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(traces.Count(), 1u);
    // The same declaration again returns the recorded 4 instead of limiting the previous choice a
    // second time.
    EXPECT_FALSE(session->GetGenericVariable(XZorString::Of(u"a").Get(), 5, 0, 1, &index));
    EXPECT_EQ(index, 4u);
    // A previous choice within the count is kept.
    const auto next = NewSession(Assignment(u"a", 2).Get());
    EXPECT_FALSE(next->GetGenericVariable(XZorString::Of(u"a").Get(), 5, 0, 1, &index));
    EXPECT_EQ(index, 2u);
}

struct DrawRow {
    double mean;
    uint64_t count;
    uint64_t expected;
};

TEST_F(SessionTest, WithoutDeviationTheDrawIsTheMeanTruncatedIntoRange)
{
    // Each row traces a mean into an index: 2.9 truncates to 2; -3, -inf and NaN go to 0; 40 and
    // +inf go to the last index 9; 1e300 with count 3 gives 2; count 1 leaves only 0.
    const DrawRow rows[] = {
        {2.9, 10, 2}, {-3, 10, 0}, {40, 10, 9}, {kNaN, 10, 0}, {kInf, 10, 9}, {-kInf, 10, 0}, {1e300, 3, 2},
        {0.999, 1, 0},
    };
    const auto session = NewSession();
    ZorTraceCapture traces;  // every recorded variable without deviation is traced
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mean);
        uint64_t index = 99;
        // Each row uses a fresh id ("va", "vb", …), because the same id with other parameters
        // would fail as a redefinition.
        EXPECT_FALSE(session->GetGenericVariable(XZorString::Of(u"v" + std::u16string(1, u'a' + n++)).Get(), row.count,
                                                 row.mean, 0, &index));
        EXPECT_EQ(index, row.expected);
    }
}

TEST_F(SessionTest, LimitingHappensBeforeTruncation)
{
    // The value is clamped into the count before truncating: -0.5 gives 0, 8.999 gives 8, and 9.5
    // with count 10 gives the last index 9.
    EXPECT_EQ(CQmcxSession::LimitIndex(-0.5, 10), 0u);
    EXPECT_EQ(CQmcxSession::LimitIndex(8.999, 10), 8u);
    EXPECT_EQ(CQmcxSession::LimitIndex(9.5, 10), 9u);
    EXPECT_EQ(CQmcxSession::LimitIndex(1e30, std::numeric_limits<uint64_t>::max()),
              std::numeric_limits<uint64_t>::max() - 1);
    // Draws with a deviation stay within the count.
    for (int i = 0; i < 20; ++i)
        EXPECT_LT(CQmcxSession::DrawInitialIndex(3, 1, 5), 3u);
}

TEST_F(SessionTest, ARepeatedDeclarationMustRepeatItsParameters)
{
    const auto session = NewSession();
    const auto id = XZorString::Of(u"g");
    uint64_t first = 0;
    // A wide deviation makes the first index a draw; the loop shows that later declarations return
    // it instead of drawing again.
    ASSERT_FALSE(session->GetGenericVariable(id.Get(), 1000, 500, 300, &first));
    for (int i = 0; i < 20; ++i) {
        uint64_t again = 0;
        EXPECT_FALSE(session->GetGenericVariable(XZorString::Of(u"g").Get(), 1000, 500, 300, &again));
        EXPECT_EQ(again, first);
    }
    EXPECT_FALSE(session->GetGenericVariable(id.Get(), 1000, 500, 300, nullptr));

    // Each row changes one parameter of "g" (count, mean or deviation), and each must fail as a
    // redefinition naming g, from a site of its own.
    struct Row {
        uint64_t count;
        double mean, deviation;
        uint64_t site;
    } rows[] = {
        {999, 500, 300, 0xc4a10a773294d09a},
        {1000, 501, 300, 0x7ab3065fa93ed026},
        {1000, 500, 301, 0x67644ae88d8eec9a},
    };
    for (const auto& row : rows) {
        const auto f = Inspect(session->GetGenericVariable(id.Get(), row.count, row.mean, row.deviation, nullptr).Get());
        EXPECT_TRUE(f.acc);
        EXPECT_EQ(f.site, row.site);
        EXPECT_EQ(f.code, QmcxCodeVariableRedefinition);
        EXPECT_EQ(f.name, u"g");
    }

    // A NaN mean never matches, not even itself.
    const auto nanId = XZorString::Of(u"n");
    ASSERT_FALSE(session->GetGenericVariable(nanId.Get(), 4, kNaN, 1, nullptr));
    // The NaN mismatch is reported from the same site as the differing mean above.
    EXPECT_EQ(Inspect(session->GetGenericVariable(nanId.Get(), 4, kNaN, 1, nullptr).Get()).site,
              0x7ab3065fa93ed026u);

    // Count 0 records nothing.
    const auto f = Inspect(session->GetGenericVariable(XZorString::Of(u"z").Get(), 0, 0, 1, nullptr).Get());
    EXPECT_EQ(f.site, 0xcd23230c6a0a718fu);
    EXPECT_EQ(f.code, ZorAccErrorCode::kInvalidArgumentValue);
    EXPECT_EQ(f.name, u"z");

    CZorPtr<IZorArray> variables;
    session->GetGenericVariables(variables);
    // Only "g" and "n" were recorded; the failed redefinitions and the zero count added nothing,
    // and "g", declared first, comes first.
    ASSERT_EQ(variables->GetCount(), 2u);
    const auto g = ZorArrayGetAs<IQmcxDiscreteVariable>(variables.Get(), 0);
    CZorPtr<IZorString> gid;
    g->GetId(gid);
    EXPECT_EQ(XZorString::View(gid), u"g");
    EXPECT_EQ(g->GetCount(), 1000u);
    EXPECT_EQ(g->GetIndexMean(), 500);
    EXPECT_EQ(g->GetIndexDeviation(), 300);
    EXPECT_EQ(g->GetIndex(), first);
}

TEST_F(SessionTest, DependencyFlagsTellWhatAFunctionReads)
{
    // One constant, one reading of the clock and one function of Symbol, so each flag shows alone.
    const auto model = Create(u"c = 3 * 4; t = Timestamp.Now( ); f(Symbol) = Symbol + \"!\";");
    const auto session = SessionOf(model.Get());
    const auto ofSymbol = CallWithSymbol(model.Get(), u"f");

    // A registered real variable adds its bit.
    const auto variable = ZorNew<CTestRealVariable>(u"x");
    CZorPtr<IZorObjectMapV> variables;
    session->GetRealVariableMap(variables);
    variables->Set(XZorString::Of(u"x").Get(), variable->AsBase());
    const auto now = CZorPtr<IZorAcrValue>::Query(LookUp(model.Get(), u"t"));
    CZorPtr<IZorAcrValue> nowPlusX;
    // The sum joins the date dependency of now with the real variable x, so its flags are the
    // union of both.
    MakeSum(now.Get(), variable.Get(), nowPlusX);

    EXPECT_EQ(session->GetDependencyFlags(LookUp(model.Get(), u"c").Get()), 0u);
    EXPECT_EQ(session->GetDependencyFlags(now.Get()), QmcxDependsOn::kDate);
    EXPECT_EQ(session->GetDependencyFlags(ofSymbol.Get()), QmcxDependsOn::kSymbol);
    EXPECT_EQ(session->GetDependencyFlags(nowPlusX.Get()), QmcxDependsOn::kDate | QmcxDependsOn::kRealVariables);
    // An object that is not a function reports no dependencies rather than failing.
    EXPECT_EQ(session->GetDependencyFlags(XZorString::Of(u"no function").Get()), 0u);
}

TEST_F(SessionTest, DiscreteVariablesCompareFieldByField)
{
    const auto a = XZorString::Of(u"a");
    const auto b = XZorString::Of(u"b");
    ZorTraceCapture traces;  // deviation 0 below is traced by the constructor
    const auto base = ZorNew<CQmcxDiscreteVariable>(a.Get(), 5, 1.0, 2.0, 3);
    // The rows fix the comparison order as id, mean, deviation, count, index: "b" beats "a"
    // whatever follows, mean 1.5 beats 1.0 despite a smaller count, deviation 1.0 loses to 2.0
    // despite a larger count, and only then do count and index decide.
    struct Row {
        IZorString* id;
        uint64_t count;
        double mean, deviation;
        uint64_t index;
        int sign;  // of Compare(row, base)
    } rows[] = {
        {a.Get(), 5, 1.0, 2.0, 3, 0},  {b.Get(), 1, 0.0, 0.0, 0, 1},  {a.Get(), 1, 1.5, 0.0, 0, 1},
        {a.Get(), 9, 1.0, 1.0, 4, -1}, {a.Get(), 4, 1.0, 2.0, 4, -1}, {a.Get(), 5, 1.0, 2.0, 2, -1},
    };
    for (const auto& row : rows) {
        const auto v = ZorNew<CQmcxDiscreteVariable>(row.id, row.count, row.mean, row.deviation, row.index);
        const int64_t c = ZorComparable::Compare(v->AsBase(), base->AsBase());
        // Folds any magnitude from Compare into -1, 0 or 1, so only the sign is checked.
        EXPECT_EQ((c > 0) - (c < 0), row.sign);
        if (row.sign == 0) {
            EXPECT_EQ(v->Hash(), base->Hash());
        }
    }
    // For the base: the class id, plus 5·20481 = 102405, plus the index 3, plus the id's hash.
    EXPECT_EQ(base->Hash(),
              CQmcxDiscreteVariable::kClassId + 5 * 20481 + 3 + ZorComparable::Hash(a.Get()));
}

} // namespace
