/*
 * Tests how a compiled model evaluates its PriceChangeRate objective for optimization. Evaluate
 * with order 0, 1 or 2 computes the value, gradient and second derivatives at the real variable
 * values given through SetRealVariableValues, and GetValues, GetGradient and GetSecondDerivative
 * read back the results of the last evaluation. The fixture compiles with a break flag of its own
 * so a test can cancel evaluation, and Layout names each element of the second-derivative list by
 * matching it against the derivative maps. Results are checked against hand-worked derivatives and
 * bit for bit against separately optimized trees, together with reads before evaluation, unknown
 * Ids, overflow, cancellation and a model with no objective.
 */
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "model/tests/ModelTestSupport.h"
#include "project/storage/Environment/BreakFlag.h"
#include "testing/NumberText.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace qm_model_test;

class ObjectiveEvaluationTest : public ModelTest {
protected:
    // Unlike ModelTest::Create, this passes the fixture's break flag and defaults the run flags to
    // QmcxRunPriceChangeRate; any returned rc fails the test.
    CZorPtr<IQmcxInterface> Resolve(const std::u16string& text, uint64_t flags = QmcxRunPriceChangeRate)
    {
        QmcxCreateParams params;
        params.environment.Assign(environment_.Get());
        params.sources.Assign(Sources(text).Get());
        params.breakFlag.Assign(breakFlag_->AsBase());
        params.runFlags = flags;
        CZorPtr<IQmcxInterface> model;
        const auto rc = QmcxCreateInterface(params, model);
        EXPECT_FALSE(rc) << zor_ac_test::Narrow(RcText(rc.Get()));
        return model;
    }
    // Builds a frozen map from Id to CZorReal, the form SetRealVariableValues takes.
    static void SetValues(IQmcxInterface* model, std::initializer_list<std::pair<const char16_t*, double>> values)
    {
        XZorObjectMap::Builder b;
        XZorObjectMap::New(b);
        for (const auto& [id, value] : values)
            b->Set(XZorString::Of(id).Get(), ZorNew<CZorReal>(value)->AsBase());
        CZorPtr<IZorObjectMap> map;
        XZorObjectMap::Freeze(b, map);
        model->SetRealVariableValues(map.Get());
    }
    // Answers 0 for a null rc or one without the extended interface, so two results can be
    // compared whether or not either failed.
    static uint64_t CodeOf(IZorRc* rc)
    {
        const auto ex = CZorPtr<IZorRcEx>::Query(rc);
        return ex ? ex->GetExtCode() : 0;
    }
    // The second-derivative list as the entries of the derivative maps it
    // holds: "f" for the objective, "a" for d(a), "ab" for d(a, b).
    static std::vector<std::u16string> Layout(IQmcxInterface* model)
    {
        auto* facade = static_cast<CQmcxInterface*>(model);
        // PrepareOptimization must succeed before the lists and derivative maps can be read.
        EXPECT_FALSE(facade->PrepareOptimization());
        CZorPtr<IZorArray> second;
        facade->GetOptimizationLists(nullptr, nullptr, &second);
        CZorPtr<IZorObjectMap> firsts;
        CZorPtr<IZorObjectMap> rows;
        facade->GetFirstDerivatives(firsts);
        facade->GetSecondDerivatives(rows);
        std::vector<std::pair<std::u16string, CZorPtr<IZorBase>>> known;
        CZorPtr<IZorObjectMapCursor> cursor;
        firsts->NewCursor(cursor);
        // Collects name and object pairs: each first-derivative key gives its Id, and that key's
        // row in the second-derivative map gives Id pairs such as "ab".
        while (cursor->Next()) {
            CZorPtr<IZorBase> key;
            CZorPtr<IZorBase> value;
            cursor->GetKey(key);
            cursor->GetValue(value);
            const std::u16string a(XZorString::View(CZorPtr<IZorString>::Query(key)));
            known.emplace_back(a, value);
            CZorPtr<IZorBase> row;
            rows->Get(row, key.Get(), nullptr);
            CZorPtr<IZorObjectMapCursor> inner;
            CZorPtr<IZorObjectMap>::Query(row)->NewCursor(inner);
            while (inner->Next()) {
                inner->GetKey(key);
                inner->GetValue(value);
                known.emplace_back(a + std::u16string(XZorString::View(CZorPtr<IZorString>::Query(key))), value);
            }
        }
        std::vector<std::u16string> out;
        for (uint64_t i = 0; i < second->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            second->Get(element, i);
            // Element 0 is named "f" without matching; any other element is named by pointer
            // identity, a later match in known replaces an earlier one, and an element with no
            // match stays "?".
            std::u16string name = i == 0 ? u"f" : u"?";
            for (const auto& [key, value] : known)
                if (i > 0 && value.Get() == element.Get())
                    name = key;
            out.push_back(name);
        }
        return out;
    }

    const CZorPtr<CQmxxBreakFlag> breakFlag_ = ZorNew<CQmxxBreakFlag>(nullptr, nullptr);
};

TEST_F(ObjectiveEvaluationTest, EvaluatesTheObjectiveWithItsDerivativesAndTheRiskFreeRate)
{
    const auto model = Resolve(u"a = Optimization.Variable( Id: \"a\" ); b = Optimization.Variable( Id: \"b\" );"
                               u"PriceChangeRate( Symbol ) = a * b + 3 * a; RiskFreeRate( ) = 0.02;");
    // At a = 2 and b = 5, f = a*b + 3a = 10 + 6 = 16, df/da = b + 3 = 8 and df/db = a = 2; the
    // mixed second derivative is 1 and both pure ones are 0.
    SetValues(model.Get(), {{u"a", 2}, {u"b", 5}});
    ASSERT_FALSE(model->Evaluate(2));
    double value = 0;
    double rate = 0;
    EXPECT_FALSE(model->GetValues(&value, &rate));
    EXPECT_DOUBLE_EQ(value, 16);
    EXPECT_DOUBLE_EQ(rate, 0.02);
    const auto a = XZorString::Of(u"a");
    const auto b = XZorString::Of(u"b");
    double d = 0;
    EXPECT_FALSE(model->GetGradient(a.Get(), d));
    EXPECT_DOUBLE_EQ(d, 8);
    EXPECT_FALSE(model->GetGradient(b.Get(), d));
    EXPECT_DOUBLE_EQ(d, 2);
    const struct {
        IZorString* x;
        IZorString* y;
        double expected;
    } pairs[] = {{a.Get(), a.Get(), 0}, {b.Get(), a.Get(), 1}, {a.Get(), b.Get(), 1}, {b.Get(), b.Get(), 0}};
    for (const auto& pair : pairs) {
        d = -1;
        EXPECT_FALSE(model->GetSecondDerivative(pair.x, pair.y, d));
        EXPECT_DOUBLE_EQ(d, pair.expected);
    }

    // Order 0 moves the value only; the gradient keeps the last order 2's.
    // Reading a gradient that order 0 did not compute, and the gradient of
    // an Id that is no variable, are traced.
    const ZorTraceCapture traces;
    // At (1, 1) the value is 1 + 3 = 4; order 0 leaves df/da at 8 from the order-2 run, and order
    // 1 then gives b + 3 = 4.
    SetValues(model.Get(), {{u"a", 1}, {u"b", 1}});
    ASSERT_FALSE(model->Evaluate(0));
    EXPECT_FALSE(model->GetValues(&value, nullptr));
    EXPECT_DOUBLE_EQ(value, 4);
    EXPECT_FALSE(model->GetGradient(a.Get(), d));
    EXPECT_DOUBLE_EQ(d, 8);
    ASSERT_FALSE(model->Evaluate(1));
    EXPECT_FALSE(model->GetGradient(a.Get(), d));
    EXPECT_DOUBLE_EQ(d, 4);

    // An Id that is no real variable.
    d = -1;
    // An Id that names no variable fails with ZorErrAcEvaluation carrying the kOverflow code, and
    // the output is set to 0.
    const auto rc = model->GetGradient(XZorString::Of(u"z").Get(), d);
    EXPECT_EQ(CodeOf(rc.Get()), ZorAccErrorCode::kOverflow);
    EXPECT_EQ(rc->GetErrorId(), ZorErrAcEvaluation);
    EXPECT_EQ(d, 0);
}

// Evaluate runs the lists' evaluation plans; what it reports must be what
// the optimized trees compute, bit for bit, and their failure when they fail.
TEST_F(ObjectiveEvaluationTest, ResultsAreTheOptimizedTreesBitForBit)
{
    const auto model = Resolve(u"a = Optimization.Variable( Id: \"a\" ); b = Optimization.Variable( Id: \"b\" );"
                               u"PriceChangeRate( Symbol ) = Math.Exp( a * b + 0.5 * a ) * Math.Ln( 1 + a * a ) + b ** 3"
                               u" + Math.Exp( a * b + 0.5 * a + b ) / ( 1 + a * a );");
    auto* facade = static_cast<CQmcxInterface*>(model.Get());
    ASSERT_FALSE(facade->PrepareOptimization());
    CZorPtr<IZorArray> raw;
    // The raw second-derivative list is optimized here with default parameters, giving trees to
    // compare against that Evaluate does not share.
    facade->GetOptimizationLists(nullptr, nullptr, &raw);
    CZorPtr<IZorArray> second;
    ASSERT_TRUE(OptimizeFunctions(ZorAcOptimizationParams{}, raw.Get(), second));
    ASSERT_EQ(second->GetCount(), 6u); // f, a, aa, b, ba, bb
    const auto a = XZorString::Of(u"a");
    const auto b = XZorString::Of(u"b");
    const struct {
        double a;
        double b;
    } points[] = {{0.5, -1.25}, {-2, 3}, {0, -0.0}, {1e-3, 7}, {800, 1}, {30, 30}};
    int failures = 0;
    for (const auto& point : points) {
        SCOPED_TRACE(ZorShortestText(point.a) + ", " + ZorShortestText(point.b));
        SetValues(model.Get(), {{u"a", point.a}, {u"b", point.b}});
        ZorAcEvaluationContext context;
        std::vector<double> trees;
        // The trees are evaluated in list order until the first failure, and the error taken from
        // the context is what Evaluate(2) must match in id, code and site.
        for (uint64_t k = 0; k < second->GetCount() && !context.Failed(); ++k)
            trees.push_back(ZorArrayGetAs<IZorAcrValue>(second.Get(), k)->Evaluate(context));
        const auto expected = context.TakeError();
        const auto rc = model->Evaluate(2);
        if (expected) {
            ASSERT_TRUE(rc);
            EXPECT_EQ(rc->GetErrorId(), expected->GetErrorId());
            EXPECT_EQ(CodeOf(rc.Get()), CodeOf(expected.Get()));
            EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), CZorPtr<IZorRcEx>::Query(expected)->GetSiteId());
            ++failures;
            continue;
        }
        ASSERT_FALSE(rc) << zor_ac_test::Narrow(RcText(rc.Get()));
        // The slots follow the list layout checked above: f, a, aa, b, ba, bb.
        double got[6] = {};
        EXPECT_FALSE(model->GetValues(&got[0], nullptr));
        EXPECT_FALSE(model->GetGradient(a.Get(), got[1]));
        EXPECT_FALSE(model->GetSecondDerivative(a.Get(), a.Get(), got[2]));
        EXPECT_FALSE(model->GetGradient(b.Get(), got[3]));
        EXPECT_FALSE(model->GetSecondDerivative(b.Get(), a.Get(), got[4]));
        EXPECT_FALSE(model->GetSecondDerivative(b.Get(), b.Get(), got[5]));
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(std::bit_cast<uint64_t>(got[k]), std::bit_cast<uint64_t>(trees[k])) << "element " << k;
    }
    EXPECT_EQ(failures, 2) << "the exponential overflows at (800, 1) and (30, 30) only";
}

TEST_F(ObjectiveEvaluationTest, SecondDerivativeListFollowsVariableOrderAndCodeUnitOrder)
{
    const std::u16string rate = u"PriceChangeRate( Symbol ) = x * x * y * y;";
    auto model = Resolve(u"x = Optimization.Variable( Id: \"A\" ); y = Optimization.Variable( Id: \"B\" );" + rate);
    // The Ids A and B are declared in code-unit order, and B's row holds the mixed pair, read as
    // BA.
    EXPECT_EQ(Layout(model.Get()), (std::vector<std::u16string>{u"f", u"A", u"AA", u"B", u"BA", u"BB"}));

    // U+00FF is the smaller code unit although its UTF-8 bytes sort after U+0100's.
    model = Resolve(u"x = Optimization.Variable( Id: \"\u0100\" ); y = Optimization.Variable( Id: \"\u00ff\" );" + rate);
    // Here the declaration order is the reverse of code-unit order, and the mixed pair appears
    // under U+0100's entry instead.
    EXPECT_EQ(Layout(model.Get()),
              (std::vector<std::u16string>{u"f", u"\u0100", u"\u0100\u0100", u"\u0100\u00ff", u"\u00ff",
                                           u"\u00ff\u00ff"}));

    // Without real variables the derivative orders give the value only.
    model = Resolve(u"PriceChangeRate( Symbol ) = 1.5;");
    EXPECT_EQ(Layout(model.Get()), std::vector<std::u16string>{u"f"});
    // With no variables, orders 1 and 2 still succeed, and the value reads 1.5 after each.
    for (const int64_t order : {1, 2}) {
        ASSERT_FALSE(model->Evaluate(order));
        double value = 0;
        EXPECT_FALSE(model->GetValues(&value, nullptr));
        EXPECT_EQ(value, 1.5);
    }
}

TEST_F(ObjectiveEvaluationTest, ReadingBeforeOrWithoutResultsAndFailures)
{
    auto model = Resolve(u"a = Optimization.Variable( Id: \"a\" ); PriceChangeRate( Symbol ) = 1e308 * a;");
    // Reading before any evaluation and an overflowed value are traced.
    const ZorTraceCapture traces;
    double value = -1;
    double rate = -1;
    // Before any evaluation GetValues returns no error and writes 0 to both outputs.
    EXPECT_FALSE(model->GetValues(&value, &rate));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(rate, 0);
    SetValues(model.Get(), {{u"a", 10}});
    // 1e308 * 10 exceeds the largest finite double; Evaluate itself reports no error, and the
    // overflow surfaces when the value is read.
    ASSERT_FALSE(model->Evaluate(1));
    const auto rc = model->GetValues(&value, &rate);
    EXPECT_EQ(CodeOf(rc.Get()), ZorAccErrorCode::kOverflow);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(rc)->GetSiteId(), 0xdd5f71720030c47du);
    EXPECT_EQ(value, 0);
    // A linear model's second derivative is zero without a holder.
    EXPECT_TRUE(model->IsLinear());
    double d = -1;
    // Even the Id q, which names no variable, gets 0 and no error once the model is linear.
    EXPECT_FALSE(model->GetSecondDerivative(XZorString::Of(u"a").Get(), XZorString::Of(u"q").Get(), d));
    EXPECT_EQ(d, 0);

    // The flag stays set, so every later Evaluate on this model is cancelled, even at order 0.
    breakFlag_->Set();
    const auto stopped = model->Evaluate(0);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->GetErrorId(), ZorErrCancelled);
    EXPECT_EQ(CZorPtr<IZorRcEx>::Query(stopped)->GetSiteId(), 0x16d95748855d81e9u);
}

TEST_F(ObjectiveEvaluationTest, WithoutThePriceChangeRateNothingIsEvaluated)
{
    // The run flags leave out QmcxRunPriceChangeRate and the source defines no PriceChangeRate, so
    // there is no objective to evaluate.
    const auto model = Resolve(u"a = Optimization.Variable( Id: \"a\" ); StockSymbols = set {\"A\"};",
                               QmcxRunStockSymbols | QmcxRunConfiguration);
    // Evaluating and reading with nothing to optimize are traced.
    const ZorTraceCapture traces;
    for (const int64_t order : {0, 1, 2})
        EXPECT_FALSE(model->Evaluate(order));
    double value = -1;
    // With nothing evaluated, GetValues returns no error and writes 0.
    EXPECT_FALSE(model->GetValues(&value, nullptr));
    EXPECT_EQ(value, 0);
}

} // namespace
