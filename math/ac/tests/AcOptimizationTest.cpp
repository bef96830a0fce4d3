/*
 * Tests the register optimization of real-valued function trees. The cases cover the dependence
 * and substitution helpers, which nodes may become registers, cost totals, the counting and
 * scoring of repeated sub-functions, and the hoisting passes that turn repeats into registers read
 * through proxies. CNode builds nodes of exact cost and structure so a test can plant repeats.
 * Probe values count their own evaluations, which lets a test check that a hoisted sub-expression
 * runs once. Most tests set the proxies x and y and compare values and TotalCost before and after
 * optimization. Deep sine-plus-cosine chains check that the work stays bounded by distinct nodes
 * rather than paths.
 */
#include "math/ac/Optimization/AcOptimization.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrCos/AcrCos.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIntegral/AcrIntegral.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/Optimization/BuildVariablesList/AcOptVariablesList.h"
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"
#include "math/ac/Optimization/RegistersMap/AcRegistersMap.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using namespace zor_ac_test;

// A real node of a chosen own cost over any operands, free of the
// canonical factories' folding, so a test can place repeated sub-trees
// exactly. Its value is 1 plus the values of its real operands. Rebuild
// keeps the own cost and appends the extras, once, to the new operands: a
// way to make a rewrite bring new repeated sub-trees with it.
class CNode final : public CZorAcFunction<IZorAcrValue> {
public:
    // Class id reported by GetClassId and added into the structure hash.
    static constexpr uint64_t kClassId = 0x5eed2001;

    // Cost is ownCost plus the Cost of each operand that is a function; absent or non-function
    // operands add nothing. Node(40, {y}) therefore costs 40 plus y's cost.
    CNode(double ownCost, IZorArray* operands, IZorArray* extras = nullptr)
        : ownCost_(ownCost), operands_(operands), extras_(extras)
    {
        double cost = ownCost;
        for (uint64_t i = 0; i < operands->GetCount(); ++i) {
            const auto f = ZorArrayGetAs<IZorAcFunction>(operands, i);
            cost += f ? f->Cost() : 0;
        }
        // The hash truncates ownCost to an integer, so own costs 1.2 and 1.7 hash alike;
        // CompareSameClass still tells them apart.
        SetStructure(kClassId + ZorComparable::Hash(operands) + static_cast<uint64_t>(ownCost), cost);
    }

    uint64_t GetClassId() override { return kClassId; }
    void Operands(CZorPtr<IZorArray>& out) override { out = operands_; }
    // The rebuilt node is made without extras, so rebuilding it again appends nothing more; this
    // is how the extras enter the tree exactly once.
    void Rebuild(IZorArray* operands, CZorPtr<IZorAcFunction>& out) override
    {
        XZorArray::Builder b;
        XZorArray::Copy(b, operands);
        XZorArray::AppendAll(b, extras_.Get());
        CZorPtr<IZorArray> all;
        XZorArray::Freeze(b, all);
        out = ZorNew<CNode>(ownCost_, all.Get());
    }
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    double Evaluate(ZorAcEvaluationContext& context) override
    {
        // The sum starts at 1 for the node itself, so Node(1, {a, a}) over a probe of value 3
        // evaluates to 7.
        double sum = 1;
        for (uint64_t i = 0; i < operands_->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            operands_->Get(element, i);
            // Absent operands, and any that do not expose IZorAcrValue, are skipped rather than
            // failing the evaluation.
            if (auto* real = static_cast<IZorAcrValue*>(element ? element->QueryInterface(IZorAcrValue::kIid) : nullptr))
                sum += real->Evaluate(context);
            // Stops at the first failure and returns 0, leaving the failure recorded in the
            // context for the caller.
            if (context.Failed())
                return 0;
        }
        return sum;
    }
    // The derivative is the zero constant whatever the variable.
    void Derivative(IZorAcrValue*, CZorPtr<IZorAcrValue>& out) override { out = ZorAcMakeZeroConstant(); }

protected:
    // Orders first by own cost, then by the operand arrays, the same two fields the structure hash
    // mixes in.
    int64_t CompareSameClass(CZorObject& other) override
    {
        auto& that = static_cast<CNode&>(other);
        if (ownCost_ != that.ownCost_)
            return ownCost_ < that.ownCost_ ? -1 : 1;
        return ZorComparable::Compare(operands_.Get(), that.operands_.Get());
    }

private:
    ~CNode() override = default;

    const double ownCost_;
    const CZorPtr<IZorArray> operands_;
    const CZorPtr<IZorArray> extras_;
};

CZorPtr<IZorArray> List(std::initializer_list<IZorBase*> elements)
{
    return XZorArray::Of(elements);
}

// nullptr operands are accepted and stay as absent array elements.
RealPtr Node(double ownCost, std::initializer_list<IZorBase*> operands, IZorArray* extras = nullptr)
{
    return ZorNew<CNode>(ownCost, List(operands).Get(), extras);
}

RealPtr Sin(IZorAcrValue* u)
{
    RealPtr out;
    MakeSin(u, out);
    return out;
}

// Each level is sin(a) + cos(a) over the previous level a. Level k is therefore reached along
// 2^(levels - k) paths from the top, while the count of distinct nodes grows only linearly.
RealPtr OptimizationChain(IZorAcrValue* x, int levels)
{
    RealPtr a(x);
    for (int k = 0; k < levels; ++k) {
        RealPtr s;
        RealPtr c;
        MakeSin(a.Get(), s);
        MakeCos(a.Get(), c);
        a = Sum({s.Get(), c.Get()});
    }
    return a;
}

// Fails the current test if the context reports failure, but still returns the value.
double Eval(IZorAcrValue* f)
{
    ZorAcEvaluationContext context;
    const double v = f->Evaluate(context);
    EXPECT_FALSE(context.Failed());
    return v;
}

// The values of an optimized list, element 0 first as its contract asks.
std::vector<double> EvalList(IZorArray* list)
{
    std::vector<double> values;
    for (uint64_t i = 0; i < list->GetCount(); ++i)
        values.push_back(Eval(ZorArrayGetAs<IZorAcrValue>(list, i).Get()));
    return values;
}

// Register i is read from operand i + 1, past operand 0.
CZorPtr<IZorAcOptRegister> RegisterOf(IZorAcFunction* optimized, uint64_t i)
{
    CZorPtr<IZorArray> operands;
    optimized->Operands(operands);
    return ZorArrayGetAs<IZorAcOptRegister>(operands.Get(), i + 1);
}

// The proxy through which other expressions read register r's value.
CZorPtr<IZorAcFunction> ProxyOf(IZorAcOptRegister* r)
{
    CZorPtr<IZorAcFunction> proxy;
    r->Proxy(proxy);
    return proxy;
}

// The first operand: a register's expression, or an integral's integrand in these tests.
CZorPtr<IZorAcFunction> ExpressionOf(IZorAcFunction* r)
{
    CZorPtr<IZorArray> operands;
    r->Operands(operands);
    return ZorArrayGetAs<IZorAcFunction>(operands.Get(), 0);
}

// Leak-checked fixture; each test gets its own default parameters and its own x and y proxies.
class AcOptimizationTest : public ZorLeakCheckTest {
protected:
    // Default parameters; Eligibility shows that under them only costs above 35 qualify.
    const ZorAcOptimizationParams params_;
    // Proxies are matched by identity, not name: a second Proxy(u"x") is a different variable.
    const CZorPtr<IZorAcrProxy> x_ = Proxy(u"x");
    const CZorPtr<IZorAcrProxy> y_ = Proxy(u"y");
};

TEST_F(AcOptimizationTest, DependenceAndSubstitution)
{
    const auto s = NewProbeReal(3, 50);
    const auto f = Sum({Product({s->AsValue(), x_.Get()}).Get(), Sin(y_.Get()).Get()});
    // A function counts as depending on itself.
    EXPECT_TRUE(FunctionDependsOn(f.Get(), f.Get()));
    EXPECT_TRUE(FunctionDependsOn(f.Get(), x_.Get()));
    EXPECT_FALSE(FunctionDependsOn(f.Get(), Proxy(u"x").Get()));  // another name
    // A null on either side gives false rather than failing.
    EXPECT_FALSE(FunctionDependsOn(f.Get(), nullptr));
    EXPECT_FALSE(FunctionDependsOn(nullptr, x_.Get()));

    CZorPtr<IZorAcFunction> out;
    // Each of these leaves out null: the target is the root itself, the target does not occur, or
    // the function is the target.
    SubstituteFunction(f.Get(), f.Get(), y_.Get(), out);
    EXPECT_FALSE(out);
    SubstituteFunction(f.Get(), Proxy(u"z").Get(), y_.Get(), out);
    EXPECT_FALSE(out);
    SubstituteFunction(x_.Get(), x_.Get(), y_.Get(), out);
    EXPECT_FALSE(out);

    // x → y everywhere below the root, structurally.
    const auto expected = Sum({Product({s->AsValue(), y_.Get()}).Get(), Sin(y_.Get()).Get()});
    SubstituteFunction(f.Get(), x_.Get(), y_.Get(), out);
    ASSERT_TRUE(out);
    EXPECT_TRUE(Equal(out.Get(), expected.Get()));
    EXPECT_FALSE(FunctionDependsOn(out.Get(), x_.Get()));
}

TEST_F(AcOptimizationTest, SubstitutionKeepsAbsentOperands)
{
    ZorTraceCapture traces;
    // Operand 0 is absent. Substitution must keep that slot, and at least one trace is emitted
    // along the way.
    const auto f = Node(1, {nullptr, x_.Get()});
    CZorPtr<IZorAcFunction> out;
    SubstituteFunction(f.Get(), x_.Get(), y_.Get(), out);
    ASSERT_TRUE(out);
    CZorPtr<IZorArray> operands;
    out->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 2u);
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(operands.Get(), 0));
    EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(operands.Get(), 1).Get(), y_.Get()));
    EXPECT_GT(traces.Count(), 0u);
}

TEST_F(AcOptimizationTest, Eligibility)
{
    // A zero threshold isolates the kind rules: proxies, constants, vector proxies and null are
    // refused at any cost.
    const ZorAcOptimizationParams anyCost{0};
    const auto vectorProxy = ZorNew<CZorAcVectorProxy>(3);
    const auto constant = Const(7);
    const auto cheap = NewProbeReal(1, 1);
    // Under the default params a cost of exactly 35 is refused and 35.5 accepted, so the threshold
    // is strict; bool values qualify like reals.
    const auto atThreshold = NewProbeReal(1, 35);
    const auto above = NewProbeReal(1, 35.5);
    const auto boolAbove = NewProbeBool(true, 36);
    // Each row pairs a function with the params to judge it by, either the local zero-cost set or
    // the fixture's defaults.
    const struct {
        IZorAcFunction* f;
        const ZorAcOptimizationParams& params;
        bool expected;
    } rows[] = {
        {x_.Get(), anyCost, false},
        {constant.Get(), anyCost, false},
        {vectorProxy.Get(), anyCost, false},
        {cheap->AsValue(), anyCost, true},
        {atThreshold->AsValue(), params_, false},
        {above->AsValue(), params_, true},
        {boolAbove->AsValue(), params_, true},
        {nullptr, anyCost, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsRegisterCandidate(row.params, row.f), row.expected);
}

TEST_F(AcOptimizationTest, TotalCostAndProxies)
{
    const auto a = NewProbeReal(1, 10);
    CZorPtr<IZorAcOptRegister> r;
    // The register wraps an expression of cost 20.
    MakeRegister(NewProbeReal(1, 20)->AsValue(), r);
    const auto string = XZorString::Of(u"not a function");
    const auto list = List({a->AsValue(), string.Get(), r.Get()});
    // Every element adds to the total, even the string: 11 for the probe of cost 10, 1 for the
    // string and 38 for the register.
    EXPECT_EQ(TotalCost(list.Get()), 11 + 1 + 38);
    EXPECT_EQ(TotalCost(List({}).Get()), 0);
    EXPECT_EQ(TotalCost(nullptr), 0);

    CZorPtr<IZorArray> proxies;
    // Only registers contribute proxies; the probe and the string are skipped.
    CollectRegisterProxies(list.Get(), proxies);
    ASSERT_EQ(proxies->GetCount(), 1u);
    EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(proxies.Get(), 0).Get(), ProxyOf(r.Get()).Get()));
}

// S of a given cost occurs twice under a sum of products; nothing else above
// 35 repeats. A register pays off only for a cost above 44.
TEST_F(AcOptimizationTest, OneRepeatedSubExpression)
{
    // Probe S has value 3, so with x = 2 and y = 5 the sum is 3*2 + 3*5 = 21.
    for (const double cost : {50.0, 40.0}) {
        const auto s = NewProbeReal(3, cost);
        const auto f = Sum({Product({s->AsValue(), x_.Get()}).Get(), Product({s->AsValue(), y_.Get()}).Get()});
        x_->SetValue(2);
        y_->SetValue(5);
        const double raw = Eval(f.Get());
        ASSERT_EQ(raw, 21);

        RealPtr optimized;
        const bool changed = OptimizeFunction(params_, f.Get(), optimized);
        // At cost 40 no register pays off, and the very same object comes back, not a copy.
        if (cost == 40) {
            EXPECT_FALSE(changed);
            EXPECT_TRUE(Same(optimized.Get(), f.Get()));
            continue;
        }
        ASSERT_TRUE(changed);
        EXPECT_EQ(TextOf(optimized.Get()), u"OptimizedRealValue1");
        const auto r = RegisterOf(optimized.Get(), 0);
        ASSERT_TRUE(r);
        EXPECT_TRUE(Same(ExpressionOf(r.Get()).Get(), s->AsValue()));
        // Evaluating the optimized value computes S once instead of twice.
        const int before = s->Evaluations();
        EXPECT_EQ(Eval(optimized.Get()), raw);
        EXPECT_EQ(s->Evaluations(), before + 1);
    }
}

TEST_F(AcOptimizationTest, NothingRepeatedComesBackUnchanged)
{
    // Two separate probes, each occurring once, leave nothing to share.
    const auto f = Sum({Product({NewProbeReal(1, 50)->AsValue(), x_.Get()}).Get(),
                        Product({NewProbeReal(1, 50)->AsValue(), x_.Get(), y_.Get()}).Get()});
    RealPtr optimized;
    EXPECT_FALSE(OptimizeFunction(params_, f.Get(), optimized));
    EXPECT_TRUE(Same(optimized.Get(), f.Get()));
}

TEST_F(AcOptimizationTest, ListEdges)
{
    const auto empty = List({});
    CZorPtr<IZorArray> out;
    // An empty list succeeds and yields a fresh empty array rather than the input.
    EXPECT_TRUE(OptimizeFunctions(params_, empty.Get(), out));
    ASSERT_TRUE(out);
    EXPECT_FALSE(Same(out.Get(), empty.Get()));
    EXPECT_EQ(out->GetCount(), 0u);

    ZorTraceCapture traces;
    // A null list fails, clears out and emits a trace.
    EXPECT_FALSE(OptimizeFunctions(params_, nullptr, out));
    EXPECT_FALSE(out);
    EXPECT_GT(traces.Count(), 0u);

    // A list that gains nothing still comes back as a new array of the same
    // elements; a non-real element becomes absent.
    const auto plain = List({x_.Get(), NewProbeBool(true)->AsValue()});
    EXPECT_TRUE(OptimizeFunctions(params_, plain.Get(), out));
    ASSERT_EQ(out->GetCount(), 2u);
    EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(out.Get(), 0).Get(), x_.Get()));
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(out.Get(), 1));
}

TEST_F(AcOptimizationTest, CandidatesByScore)
{
    // A: cost 100 twice (199); B: cost 50 three times (148).
    const auto a = NewProbeReal(1, 100);
    const auto b = NewProbeReal(1, 50);
    // a occurs twice under distinct parents and b three times directly under f. The scores place a
    // ahead of b even though b repeats more often.
    const auto f = Node(1, {Node(1, {a->AsValue(), x_.Get()}).Get(), Node(1, {a->AsValue(), y_.Get()}).Get(),
                            b->AsValue(), b->AsValue(), b->AsValue()});
    CZorPtr<IZorArray> candidates;
    BuildVariablesList(params_, List({f.Get()}).Get(), candidates);
    ASSERT_TRUE(candidates);
    ASSERT_EQ(candidates->GetCount(), 2u);
    EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(candidates.Get(), 0).Get(), a->AsValue()));
    EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(candidates.Get(), 1).Get(), b->AsValue()));

    CZorPtr<IZorObjectMap> counts;
    // counts maps each counted sub-function to an occurrence record; b's record holds 3.
    CountSubFunctions(params_, f.Get(), counts);
    ASSERT_TRUE(counts);
    CZorPtr<IZorBase> k;
    counts->Get(k, b->AsValue(), nullptr);
    EXPECT_EQ(ZorAcOccurrenceCount(k.Get()), 3u);

    // No elements, or no repeats (a and b once each), leaves candidates null rather than an empty
    // array.
    BuildVariablesList(params_, List({}).Get(), candidates);
    EXPECT_FALSE(candidates);
    BuildVariablesList(params_, List({Node(1, {a->AsValue(), b->AsValue()}).Get()}).Get(), candidates);
    EXPECT_FALSE(candidates);
}

TEST_F(AcOptimizationTest, OccurrenceInEachElementBecomesOneRegister)
{
    const auto s = NewProbeReal(3, 50);
    // S is shared across the two elements, once in each.
    const auto e0 = Product({s->AsValue(), x_.Get()});
    const auto e1 = Product({s->AsValue(), y_.Get()});
    const auto raw = List({e0.Get(), e1.Get()});
    x_->SetValue(2);
    y_->SetValue(7);
    // With S = 3, the expected values are 6 and 21.
    const auto expected = EvalList(raw.Get());

    CZorPtr<IZorArray> out;
    ASSERT_TRUE(OptimizeFunctions(params_, raw.Get(), out));
    ASSERT_EQ(out->GetCount(), 2u);
    // Only element 0 becomes an optimized value holding the register. Element 1 keeps its product
    // class and reads the register's proxy in place of S.
    const auto first = ZorArrayGetAs<IZorAcrOptimizedValue>(out.Get(), 0);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->GetRegisterCount(), 1u);
    const auto proxy = ProxyOf(RegisterOf(first.Get(), 0).Get());
    const auto second = ZorArrayGetAs<IZorAcrValue>(out.Get(), 1);
    EXPECT_EQ(ClassOf(second.Get()), ClassOf(e1.Get()));
    EXPECT_TRUE(FunctionDependsOn(second.Get(), proxy.Get()));
    EXPECT_FALSE(FunctionDependsOn(second.Get(), s->AsValue()));

    // Because EvalList evaluates element 0 first, S runs once for the whole list.
    const int before = s->Evaluations();
    EXPECT_EQ(EvalList(out.Get()), expected);
    EXPECT_EQ(s->Evaluations(), before + 1);
}

TEST_F(AcOptimizationTest, CandidateReadingARegisterProxyIsNotHoisted)
{
    CZorPtr<IZorAcOptRegister> r;
    MakeRegister(NewProbeReal(1, 50)->AsValue(), r);
    // Queried as a real so it can serve as a CNode operand.
    const auto proxy = CZorPtr<IZorAcrValue>::Query(ProxyOf(r.Get()));
    for (const bool readsRegister : {true, false}) {
        IZorAcrValue* leaf = readsRegister ? proxy.Get() : y_.Get();
        // q costs 40 plus its leaf and occurs twice, so it is a candidate in both rounds.
        const auto q = Node(40, {leaf});
        // The working list holds registers in front, followed by the elements.
        const auto working = List({r.Get(), Node(1, {q.Get(), x_.Get(), q.Get()}).Get()});
        uint64_t count = 0;
        CZorPtr<IZorArray> next;
        // count is the number of candidates found and is 1 either way. A candidate that reads an
        // existing register's proxy yields no new list.
        HoistOneRegister(params_, working.Get(), count, next);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(static_cast<bool>(next), !readsRegister);
        if (next) {
            // The new register goes in front of the older one.
            ASSERT_EQ(next->GetCount(), 3u);
            EXPECT_TRUE(Same(ExpressionOf(ZorArrayGetAs<IZorAcFunction>(next.Get(), 0).Get()).Get(), q.Get()));
            EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(next.Get(), 1).Get(), r.Get()));
        }
    }
}

// Pass 1 hoists S and its rewrite brings a new repeated real R2 along, so
// pass 2 finds as many candidates (the bool B and R2) as pass 1 (S and B):
// pass 2 makes a register but is dropped. B never gets one.
TEST_F(AcOptimizationTest, PassWhoseCandidateCountDoesNotFallIsDropped)
{
    const auto s = NewProbeReal(1, 1000);
    const auto b = NewProbeBool(true, 50);
    const auto r2 = NewProbeReal(1, 40);
    const auto extras = List({r2->AsValue(), r2->AsValue()});
    // S and B each occur twice in f; the extras make the first rebuild of f add r2 twice.
    const auto f = Node(1, {s->AsValue(), s->AsValue(), b->AsValue(), b->AsValue()}, extras.Get());
    const auto list = List({f.Get()});

    uint64_t count = 0;
    CZorPtr<IZorArray> pass1;
    HoistOneRegister(params_, list.Get(), count, pass1);
    ASSERT_TRUE(pass1);
    EXPECT_EQ(count, 2u);
    CZorPtr<IZorArray> pass2;
    // Pass 2 hoists a second register, giving two registers plus f. Its count of 2 did not fall,
    // so HoistRegisters discards this pass and emits a trace.
    HoistOneRegister(params_, pass1.Get(), count, pass2);
    ASSERT_TRUE(pass2);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(pass2->GetCount(), 3u);

    ZorTraceCapture traces;
    CZorPtr<IZorArray> out;
    // The full driver keeps only the pass-1 result: one register, holding S.
    HoistRegisters(params_, list.Get(), out);
    ASSERT_TRUE(out);
    const auto optimized = ZorArrayGetAs<IZorAcrOptimizedValue>(out.Get(), 0);
    ASSERT_TRUE(optimized);
    EXPECT_EQ(optimized->GetRegisterCount(), 1u);
    EXPECT_TRUE(Same(ExpressionOf(RegisterOf(optimized.Get(), 0).Get()).Get(), s->AsValue()));
    EXPECT_GT(traces.Count(), 0u);
}

TEST_F(AcOptimizationTest, InvariantPartOfAnIntegrandIsHoisted)
{
    // S does not depend on x: written once, it counts twice and is computed
    // once per evaluation instead of once per point.
    const auto s = NewProbeReal(3, 50);
    RealPtr integral;
    MakeIntegral(Product({s->AsValue(), Sin(x_.Get()).Get()}).Get(), x_.Get(), Const(0).Get(), Const(1).Get(), 10,
                 integral);
    CZorPtr<IZorObjectMap> counts;
    CountSubFunctions(params_, integral.Get(), counts);
    ASSERT_TRUE(counts);
    // S is the only entry counted at the integral's level.
    EXPECT_EQ(counts->GetCount(), 1u);
    CZorPtr<IZorBase> k;
    counts->Get(k, s->AsValue(), nullptr);
    EXPECT_EQ(ZorAcOccurrenceCount(k.Get()), 2u);

    const double raw = Eval(integral.Get());
    RealPtr optimized;
    ASSERT_TRUE(OptimizeFunction(params_, integral.Get(), optimized));
    EXPECT_EQ(TextOf(optimized.Get()), u"OptimizedRealValue1");
    const int before = s->Evaluations();
    EXPECT_DOUBLE_EQ(Eval(optimized.Get()), raw);
    EXPECT_EQ(s->Evaluations(), before + 1);
}

TEST_F(AcOptimizationTest, VariableDependentPartStaysInsideTheIntegral)
{
    // U depends on x and occurs twice in the integrand: it is never counted
    // at the integral's level, but the integrand is optimized on its own.
    const auto u = Node(50, {x_.Get()});
    const auto body = Node(1, {u.Get(), u.Get()});
    RealPtr integral;
    MakeIntegral(body.Get(), x_.Get(), Const(0).Get(), Const(2).Get(), 5, integral);
    CZorPtr<IZorObjectMap> counts;
    CountSubFunctions(params_, integral.Get(), counts);
    // Nothing qualifies at the integral's level, so counts stays null.
    EXPECT_FALSE(counts);

    CZorPtr<IZorArray> bound;
    // The integrand is collected as a bound sub-function, to be optimized on its own.
    CollectBoundSubFunctions(params_, integral.Get(), bound);
    ASSERT_TRUE(bound);
    ASSERT_EQ(bound->GetCount(), 1u);
    EXPECT_TRUE(Same(ZorArrayGetAs<IZorBase>(bound.Get(), 0).Get(), body.Get()));

    const double raw = Eval(integral.Get());
    RealPtr optimized;
    ASSERT_TRUE(OptimizeFunction(params_, integral.Get(), optimized));
    // The result is still an integral, whose integrand is now an optimized value.
    ASSERT_EQ(ClassOf(optimized.Get()), CZorAcrIntegral::kClassId);
    EXPECT_EQ(ClassOf(ExpressionOf(optimized.Get()).Get()), CZorAcrOptimizedValue::kClassId);
    EXPECT_DOUBLE_EQ(Eval(optimized.Get()), raw);
}

TEST_F(AcOptimizationTest, SharedChainStaysLinear)
{
    // Sixty shared levels give 2^60 paths, so these calls only finish if they work over distinct
    // nodes.
    const auto deep = OptimizationChain(x_.Get(), 60);
    EXPECT_TRUE(FunctionDependsOn(deep.Get(), x_.Get()));
    EXPECT_FALSE(FunctionDependsOn(deep.Get(), y_.Get()));
    CZorPtr<IZorAcFunction> moved;
    // The substitution must rename x to y at every level.
    SubstituteFunction(deep.Get(), x_.Get(), y_.Get(), moved);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(FunctionDependsOn(moved.Get(), y_.Get()));
    EXPECT_FALSE(FunctionDependsOn(moved.Get(), x_.Get()));

    // Counts are path counts: level 3 (the first above the threshold but
    // one) lies on 2^57 paths of 60 levels, and on 2^67 of 70, which
    // saturates.
    for (const int levels : {60, 70}) {
        CZorPtr<IZorObjectMap> counts;
        CountSubFunctions(params_, OptimizationChain(x_.Get(), levels).Get(), counts);
        ASSERT_TRUE(counts);
        CZorPtr<IZorBase> k;
        // Looked up with a separately built 3-level chain, which must match the counted one.
        counts->Get(k, OptimizationChain(x_.Get(), 3).Get(), nullptr);
        // 60 - 3 = 57 doublings give 2^57. At 70 levels, 2^67 exceeds 64 bits and the count sticks
        // at UINT64_MAX.
        EXPECT_EQ(ZorAcOccurrenceCount(k.Get()), levels == 60 ? uint64_t{1} << 57 : UINT64_MAX);
    }

    CZorPtr<IZorArray> out;
    ASSERT_TRUE(OptimizeFunctions(params_, List({deep.Get()}).Get(), out));
    ASSERT_EQ(out->GetCount(), 1u);
    // Evaluating the raw chain would take 2^60 steps; the optimized one
    // computes each level once.
    x_->SetValue(0.3);
    // Reference value from iterating v = sin(v) + cos(v) 60 times, starting at 0.3.
    double expected = 0.3;
    for (int level = 0; level < 60; ++level)
        expected = std::sin(expected) + std::cos(expected);
    EXPECT_NEAR(Eval(ZorArrayGetAs<IZorAcrValue>(out.Get(), 0).Get()), expected, 1e-12);
}

// The chain with its derivative shares every level between the two
// elements and inside each. Optimizing the 200-level list must finish well
// inside the test time-out under the sanitizers (each pass walks the distinct
// nodes, not the paths, and unequal levels whose hashes agree are told apart
// without comparing them level by level). The candidates' scores make the
// passes hoist a low level early, after which every higher candidate reads
// its proxy and is never hoisted, so the output stays exponential: values
// are checked where that output can still be evaluated.
TEST_F(AcOptimizationTest, ChainWithItsDerivativeKeepsItsValues)
{
    for (const int levels : {20, 200}) {
        const auto top = OptimizationChain(x_.Get(), levels);
        // The derivative of the chain with respect to x, which reuses the chain's levels.
        const auto slope = Derivative(top.Get(), x_.Get());
        const auto raw = List({top.Get(), slope.Get()});
        CZorPtr<IZorArray> out;
        ASSERT_TRUE(OptimizeFunctions(params_, raw.Get(), out));
        ASSERT_EQ(out->GetCount(), 2u);
        EXPECT_GT(ZorArrayGetAs<IZorAcrOptimizedValue>(out.Get(), 0)->GetRegisterCount(), 0u);
        EXPECT_LT(TotalCost(out.Get()), TotalCost(raw.Get()));
        // Outputs costing more than 1e8 are only cost-checked.
        if (TotalCost(out.Get()) > 1e8)
            continue;
        x_->SetValue(0.3);
        double value = 0.3;
        double derivative = 1;
        for (int level = 0; level < levels; ++level) {
            // Chain rule per level: d(sin v + cos v)/dv = cos v - sin v, taken at the old v, so
            // this line must come before value is updated.
            derivative *= std::cos(value) - std::sin(value);
            value = std::sin(value) + std::cos(value);
        }
        const auto values = EvalList(out.Get());
        EXPECT_NEAR(values[0], value, 1e-12);
        EXPECT_NEAR(values[1], derivative, 1e-12);
    }
}

TEST_F(AcOptimizationTest, ShortChainOptimizedListMatchesRawList)
{
    // Levels 1 to 5 of the 6-level chain equal the 5-level chain, so the two elements share
    // sub-trees across the list.
    const auto shallow = OptimizationChain(x_.Get(), 6);
    const auto other = Product({OptimizationChain(x_.Get(), 5).Get(), y_.Get()});
    const auto raw = List({shallow.Get(), other.Get()});
    // Expected values come from the raw list, and the optimized list must match them within 1e-12.
    x_->SetValue(0.7);
    y_->SetValue(-1.5);
    const auto expected = EvalList(raw.Get());
    CZorPtr<IZorArray> out;
    ASSERT_TRUE(OptimizeFunctions(params_, raw.Get(), out));
    ASSERT_EQ(out->GetCount(), 2u);
    EXPECT_GT(ZorArrayGetAs<IZorAcrOptimizedValue>(out.Get(), 0)->GetRegisterCount(), 0u);
    const auto values = EvalList(out.Get());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], expected[0], 1e-12);
    EXPECT_NEAR(values[1], expected[1], 1e-12);
    EXPECT_LT(TotalCost(out.Get()), TotalCost(raw.Get()));
}

} // namespace
