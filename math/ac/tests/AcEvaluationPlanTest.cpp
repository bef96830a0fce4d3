// The evaluation plan against the trees it is made from: every value bit for
// bit, and on failure the same failing element with the same code, on points
// that reach every rule of every node (overflow and underflow of the
// exponential, signed zeros, infinities, NaN, zero divisors, both branches),
// for raw lists and for lists the register optimizer rewrote.
#include "math/ac/Evaluation/EvaluationPlan.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbCompareReal.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbIfThenElse.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrExp/AcrExp.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinate.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "math/ac/tests/AcAcceptanceCorpus.h"
#include "math/ac/tests/AcProgramTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;

// Fill value for outcome buffers: a slot still holding it afterwards was never written, which lets
// tests see that absent elements are left alone.
constexpr double kUntouched = -12345.5;

// One run's result: the index of the first failing element (the element count when none failed),
// each element's value, and the fields of the error taken from the context.
struct Outcome {
    uint64_t failedAt = 0;
    std::vector<double> values;
    RcFields error;
};

// What the plan's callers did before it: the elements in order with one
// context, the first failure stopping.
Outcome ThroughTrees(IZorArray* list)
{
    Outcome out;
    const uint64_t count = list->GetCount();
    out.values.assign(count, kUntouched);
    // Starting at count makes a fully successful run report the count, which is what the plan's
    // Evaluate returns when nothing fails.
    out.failedAt = count;
    ZorAcEvaluationContext context;
    for (uint64_t k = 0; k < count; ++k) {
        const auto element = ZorArrayGetAs<IZorAcrValue>(list, k);
        // A null element is skipped and keeps kUntouched, so the plan must leave that slot alone
        // too.
        if (!element)
            continue;
        // The value is stored even for the element that fails, so the plan must write that same
        // value into the failing slot.
        out.values[k] = element->Evaluate(context);
        if (context.Failed()) {
            out.failedAt = k;
            break;
        }
    }
    const auto rc = context.TakeError();
    // Only the fields are kept, so outcomes from two separate runs can be compared field by field.
    out.error = FieldsOf(rc.Get());
    return out;
}

Outcome ThroughPlan(CZorAcEvaluationPlan& plan)
{
    Outcome out;
    out.values.assign(plan.Count(), kUntouched);
    ZorAcEvaluationContext context;
    // The plan writes straight into the buffer and returns the index of the failing element, or
    // the count when every element succeeded.
    out.failedAt = plan.Evaluate(out.values.data(), context);
    const auto rc = context.TakeError();
    out.error = FieldsOf(rc.Get());
    return out;
}

// Hex bit patterns, so that 0.0 against -0.0, or two different NaNs, show up in a message where
// printed doubles would look alike.
std::string Bits(const std::vector<double>& values)
{
    std::ostringstream s;
    for (const double v : values)
        s << std::hex << std::bit_cast<uint64_t>(v) << ' ';
    return s.str();
}

// Empty when the two agree bit for bit.
std::string Difference(const Outcome& trees, const Outcome& plan)
{
    std::ostringstream s;
    if (trees.failedAt != plan.failedAt)
        s << "failing element " << trees.failedAt << " vs " << plan.failedAt << "; ";
    // memcmp rather than ==, because a NaN never equals itself and 0.0 equals -0.0; the size check
    // comes first so memcmp stays within both buffers.
    if (trees.values.size() != plan.values.size() ||
        std::memcmp(trees.values.data(), plan.values.data(), trees.values.size() * sizeof(double)) != 0)
        s << "values " << Bits(trees.values) << "vs " << Bits(plan.values) << "; ";
    // Site, id, extended code and note must all agree, but only the extended codes are printed.
    if (trees.error.site != plan.error.site || trees.error.errorId != plan.error.errorId ||
        trees.error.extCode != plan.error.extCode || trees.error.note != plan.error.note)
        s << "codes " << std::hex << trees.error.extCode << " vs " << plan.error.extCode << "; ";
    return s.str();
}

// Compares at the current proxy values. A plan that went to its trees where
// they succeed has not been tested at all, so that counts as a difference.
std::string Compare(IZorArray* list, CZorAcEvaluationPlan& plan)
{
    const Outcome trees = ThroughTrees(list);
    // Reading TreeRuns just before the plan runs isolates this one run, since ThroughTrees above
    // does not go through the plan.
    const uint64_t runs = plan.TreeRuns();
    const Outcome planned = ThroughPlan(plan);
    std::string difference = Difference(trees, planned);
    if (trees.failedAt == list->GetCount() && plan.TreeRuns() != runs)
        difference += "the plan went to the trees although they succeed; ";
    return difference;
}

std::vector<std::pair<double, double>> Points()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Signed zeros, values around where exp overflows and underflows (700.5, ±710), a subnormal,
    // values near the largest double, infinities and NaN; each ordered pair is a point, 256 in
    // all.
    const std::vector<double> special = {0.0,   -0.0,  1.0,    -1.0,    0.5,     2.0,  -3.5, 700.5,
                                         710.0, -710.0, 1e-310, 1e308, -1e308, inf, -inf, nan};
    std::vector<std::pair<double, double>> points;
    for (const double x : special)
        for (const double y : special)
            points.emplace_back(x, y);
    // The fixed seed keeps the 64 extra normally distributed points, with standard deviation 3,
    // the same on every run.
    std::mt19937_64 random(0x91a2b3c4d5e6f708);
    std::normal_distribution<double> normal(0.0, 3.0);
    for (int i = 0; i < 64; ++i)
        points.emplace_back(normal(random), normal(random));
    return points;
}

struct ProgramRow {
    const char* name;
    const char16_t* program;
    std::vector<const char16_t*> list;
};

// Between them the programs build every real and bool node class of the
// language, each over proxies so that nothing folds away.
const std::vector<ProgramRow>& Programs()
{
    // Built once and kept, since both the test name generator and every parameterized test index
    // into it.
    static const std::vector<ProgramRow> rows = {
        {"SumsAndProducts",
         u"real x, y; a = 3 * x + y * 2 - x * y + 4.5; b = x * y * 7 * x - 2 * (x + y); c = a * b + a;"
         u"d = df (x) c; e = df (y) c",
         {u"a", u"b", u"c", u"d", u"e"}},
        {"Powers",
         u"real x, y; a = x ** 2 + x ** 0.5 + y ** -1; b = x ** 3.7 * (x + y) ** -2; c = Math.Sqrt(x * y);"
         u"d = df (x) a; e = df (y) b",
         {u"a", u"b", u"c", u"d", u"e"}},
        {"Exponentials",
         u"real x, y; a = Math.Exp(x) + Math.Exp(2 * x + y); b = Math.Exp(x * y - 3) * Math.Exp(x);"
         u"c = df (x) b; d = df (y) a",
         {u"a", u"b", u"c", u"d"}},
        {"Logarithms", u"real x, y; a = Math.Ln(x) + Math.Ln(x * y + 1); b = df (x) a", {u"a", u"b"}},
        {"Trigonometry",
         u"real x, y; a = Math.Sin(x) * Math.Cos(y) + Math.ATan(x / y); b = Math.ACos(x) + Math.ATan2(y: y, x: x);"
         u"c = df (x) a; d = df (y) b",
         {u"a", u"b", u"c", u"d"}},
        {"Comparisons",
         u"real x, y; a = if (x < y) x else y; b = if (x <= y) 1 else 2; c = if (x > y) Math.Ln(x) else Math.Ln(y);"
         u"d = if (x >= 0) x ** 0.5 else 0; e = if (x == y) 1 else x; f = if (x != y) y else 1",
         {u"a", u"b", u"c", u"d", u"e", u"f"}},
        {"Logic",
         u"real x, y; a = if (x < y && y > 0) x else y; b = if (x > 1 || y < -1) Math.Exp(x) else Math.Exp(y);"
         u"c = if ((x < 0) == (y < 0)) x * y else x; d = if ((x < 0) != (y < 0)) 1 else 2; e = if (x < 0) x;"
         u"f = df (x) b",
         {u"a", u"b", u"c", u"d", u"e", u"f"}},
        {"BindingNodes",
         u"real x, y; f(t) = t * x; a = Math.Integral(F: f, X1: 0, X2: y, N: 5) + x;"
         u"g(Index: i) = (i - x) ** 2; m = Math.Max(F: g, I1: 0, I2: 5); b = m.Value * y; c = Math.Exp(x) + a",
         {u"a", u"b", u"c"}},
        {"Vectors", u"real x, y; v = vector {x, x * y, 3}; a = v * v + x; b = (vector {x, 1}) * (vector {y, y})",
         {u"a", u"b"}},
        {"Unknown", u"real x; a = x + 1; b = System.UnknownReal + x", {u"a", u"b"}},
        // Sums of different lengths side by side, constants before and after,
        // and sums that scale the same operands by different constants.
        {"IndependentSums",
         u"real x, y; a = 2 * x + 3 * y + 1; b = x * 0.5 - y * 4; c = x + y + x * y + 7; d = 1.5 * y - x;"
         u"e = Math.Exp(a) + Math.Exp(b) + Math.Exp(c) + Math.Exp(d) + a * b; f = df (x) e; g = df (y) e;"
         u"h = 2 * x + 3 * y; k = 5 * x - 7 * y; m = 0.25 * x + 1.5 * y",
         {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"k", u"m"}},
        {"Objective",
         u"real x, y; p = Math.Exp(0.1 * x + 0.2 * y + 0.3); q = Math.Exp(0.4 * x - 0.5 * y);"
         u"f = Math.Ln(1 + p + q) - 0.5 * x * x; gx = df (x) f; gy = df (y) f; hxx = df (x) gx; hxy = df (y) gx",
         {u"f", u"gx", u"gy", u"hxx", u"hxy"}},
    };
    return rows;
}

// The parameter is an index into Programs().
class AcEvaluationPlanProgramTest : public ZorLeakCheckParamTest<size_t> {};

TEST_P(AcEvaluationPlanProgramTest, PlanComputesExactlyWhatTheTreesCompute)
{
    // Logarithms outside their domain at some points, and the absent else of an if met by the optimizer, are traced.
    const ZorTraceCapture traces;
    const ProgramRow& row = Programs()[GetParam()];
    const CompiledProgram program = CompileProgram(row.program);
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    ZorAcrValueList elements;
    for (const char16_t* name : row.list) {
        elements.push_back(CZorPtr<IZorAcrValue>::Query(LookUp(program.map.Get(), name)));
        ASSERT_TRUE(elements.back()) << Narrow(name);
    }
    const auto raw = ZorAcrArrayOf(elements);
    struct Variant {
        const char* name;
        CZorPtr<IZorArray> list;
    };
    // The raw list is followed by two optimizer rewrites of it, at the standard cost threshold and
    // at 5, so plans are checked over both the original nodes and the rewritten ones.
    std::vector<Variant> variants = {{"raw", raw}};
    for (const double threshold : {kZorAcStdCostThreshold, 5.0}) {
        CZorPtr<IZorArray> optimized;
        ASSERT_TRUE(OptimizeFunctions(ZorAcOptimizationParams{threshold}, raw.Get(), optimized));
        variants.push_back({threshold == 5.0 ? "optimized at 5" : "optimized", optimized});
    }
    for (const Variant& variant : variants) {
        // One plan per list, reused for every point; the proxies change between runs, so the plan
        // must read them afresh each time rather than keep values from when it was built.
        CZorAcEvaluationPlan plan(variant.list.Get());
        ASSERT_EQ(plan.Count(), variant.list->GetCount());
        for (const auto& [x, y] : Points()) {
            // y is set first and may be absent: the Unknown program declares only x, so hasY is
            // false there and the message leaves y out.
            const bool hasY = SetRealProxy(program.map.Get(), u"y", y);
            ASSERT_TRUE(SetRealProxy(program.map.Get(), u"x", x));
            const std::string difference = Compare(variant.list.Get(), plan);
            if (!difference.empty()) {
                ADD_FAILURE() << variant.name << " list at x = " << x << (hasY ? ", y = " : "") << (hasY ? y : 0)
                              << ": " << difference;
                // Only the first differing point of a list is reported, so one difference does not
                // flood the output; the remaining variants are still checked.
                break;
            }
        }
    }
}

// Test names come from the row names, so a failure names its program.
INSTANTIATE_TEST_SUITE_P(Programs, AcEvaluationPlanProgramTest, ::testing::Range<size_t>(0, Programs().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Programs()[info.param].name; });

// The real functions a corpus result holds: itself, a set's or a vector's
// real elements.
ZorAcrValueList RealsOf(IZorBase* object)
{
    ZorAcrValueList reals;
    // Anything else yields an empty list, which the corpus test skips.
    if (const auto real = CZorPtr<IZorAcrValue>::Query(object)) {
        reals.push_back(real);
    } else if (const auto set = CZorPtr<IZorAcSet>::Query(object)) {
        CZorPtr<IZorArray> elements;
        set->Elements(elements);
        // Null elements of the set are dropped.
        for (auto& element : ZorAcrValuesOf(elements.Get()))
            if (element)
                reals.push_back(std::move(element));
    } else if (const auto vector = CZorPtr<IZorAcVectorSet>::Query(object)) {
        for (uint64_t i = 0; i < vector->Dimension(); ++i) {
            CZorPtr<IZorAcrValue> coordinate;
            vector->Coordinate(i, coordinate);
            if (coordinate)
                reals.push_back(std::move(coordinate));
        }
    }
    return reals;
}

class AcEvaluationPlanTest : public ZorLeakCheckTest {};

TEST_F(AcEvaluationPlanTest, CorpusProgramsGiveTheTreesValuesAndFailures)
{
    const ZorTraceCapture traces;  // the logarithms outside their domain are traced
    using namespace zor_ac_test::corpus;
    size_t compared = 0;
    for (const Row& row : Corpus()) {
        // Only rows expected to give values or to fail during evaluation have an evaluation to
        // compare.
        if (row.expect != Expect::kValues && row.expect != Expect::kEvaluationFailure)
            continue;
        SCOPED_TRACE(Narrow(row.program));
        // Rows that need a resolution server get a fake one, which the date settings below act on;
        // all other rows compile without one.
        const auto server = row.server ? ZorNew<CFakeResolutionServer>() : CZorPtr<CFakeResolutionServer>();
        const CompiledProgram program =
            CompileProgram(row.program, server ? static_cast<IZorAcResolutionServer*>(server.Get()) : nullptr);
        ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
        for (const Setting& setting : row.settings) {
            // A setting names either a real proxy or, when it has none, the current date of the
            // fake server.
            if (setting.proxy)
                ASSERT_TRUE(SetRealProxy(program.map.Get(), setting.proxy, setting.value));
            else
                ASSERT_TRUE(SetCurrentDate(server.Get(), setting.value));
        }
        // The program's result is evaluated unless the row names another entry.
        const auto evaluated = row.evaluated ? LookUp(program.map.Get(), row.evaluated) : program.result;
        const ZorAcrValueList reals = RealsOf(evaluated.Get());
        if (reals.empty())
            continue;
        const auto list = ZorAcrArrayOf(reals);
        CZorAcEvaluationPlan plan(list.Get());
        EXPECT_EQ(Compare(list.Get(), plan), "");
        ++compared;
    }
    // Guards against the corpus changing so that the loop quietly compares almost nothing.
    EXPECT_GT(compared, 10u) << "the corpus no longer holds real programs";
}

// Counts the plan's instructions with the given op, so tests can see how much computation the plan
// merged.
uint64_t CountOf(const CZorAcEvaluationPlan& plan, ZorAcPlanOp op)
{
    uint64_t count = 0;
    for (const ZorAcPlanInstruction& instruction : plan.Code().code)
        count += instruction.op == op ? 1 : 0;
    return count;
}

// Constants are told apart by their bit patterns; structurally equal nodes
// built apart are one computation.
TEST_F(AcEvaluationPlanTest, SignedZerosAndNaNsStayApartWhileEqualNodesMerge)
{
    const auto x = ZorNew<CZorAcrProxy>(u"x");
    const auto y = ZorNew<CZorAcrProxy>(u"y");
    const double nan1 = std::bit_cast<double>(uint64_t{0x7ff8000000000001});
    const double nan2 = std::bit_cast<double>(uint64_t{0xfff8000000000002});
    // Each pass builds a separate sum and exp over the same proxies, giving distinct objects with
    // equal structure; the assertion below confirms that nothing was shared during construction.
    CZorPtr<IZorAcrValue> sums[2];
    CZorPtr<IZorAcrValue> exps[2];
    for (int i = 0; i < 2; ++i) {
        MakeSum(x.Get(), y.Get(), sums[i]);
        MakeExp(sums[i].Get(), exps[i]);
    }
    ASSERT_NE(exps[0].Get(), exps[1].Get());
    // The null element marks a slot where the plan must write nothing.
    const auto list = ZorAcrArrayOf(
        {ZorNew<CZorAcrConstant>(0.0).Get(), ZorNew<CZorAcrConstant>(-0.0).Get(), ZorNew<CZorAcrConstant>(nan1).Get(),
         ZorNew<CZorAcrConstant>(nan2).Get(), exps[0].Get(), nullptr, exps[1].Get()});
    CZorAcEvaluationPlan plan(list.Get());
    x->SetValue(0.25);
    y->SetValue(-1.5);
    EXPECT_EQ(Compare(list.Get(), plan), "");
    const Outcome planned = ThroughPlan(plan);
    // -0.0 must keep its sign instead of merging with the 0.0 constant, and the second NaN must
    // keep its own pattern instead of merging with the first.
    EXPECT_EQ(std::bit_cast<uint64_t>(planned.values[1]), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(std::bit_cast<uint64_t>(planned.values[3]), uint64_t{0xfff8000000000002});
    EXPECT_EQ(planned.values[5], kUntouched) << "an absent element keeps its value";
    // The two exp(x + y) trees become one sum and one exp.
    EXPECT_EQ(CountOf(plan, ZorAcPlanOp::kExp), 1u);
    EXPECT_EQ(CountOf(plan, ZorAcPlanOp::kSum), 1u);
    EXPECT_EQ(CountOf(plan, ZorAcPlanOp::kCallReal), 2u) << "each proxy is read once";
}

// A leaf the plan does not know is read once, like a proxy; a node over
// operands that it does not know is called wherever the trees call it,
// never merged, and the nodes over it see it afresh.
TEST_F(AcEvaluationPlanTest, UnknownLeavesAreReadOnceAndUnknownNodesWhereverTheyStand)
{
    const auto x = ZorNew<CZorAcrProxy>(u"x");
    // Probe reals count their evaluations and can be made to fail, and the plan does not know
    // their class.
    const auto leaf = NewProbeReal(2.5);
    const auto inner = NewProbeReal(-4);
    CZorPtr<IZorAcrValue> sum;
    MakeSum(leaf->AsValue(), x.Get(), sum);
    CZorPtr<IZorAcrValue> product;
    MakeProduct(leaf->AsValue(), x.Get(), product);
    CZorPtr<IZorAcVectorSet> vector;
    ASSERT_EQ(MakeVectorSet(ZorAcrArrayOf({x.Get(), inner->AsValue()}).Get(), vector), 0u);
    CZorPtr<IZorAcrValue> coordinate;
    MakeVectorCoordinate(vector.Get(), 1, coordinate);
    CZorPtr<IZorAcrValue> shifted;
    MakeSum(coordinate.Get(), x.Get(), shifted);
    const auto list = ZorAcrArrayOf({sum.Get(), product.Get(), coordinate.Get(), shifted.Get()});
    CZorAcEvaluationPlan plan(list.Get());
    x->SetValue(-3);
    (void)ThroughTrees(list.Get());
    // Through the trees the leaf is evaluated once in the sum and once in the product, and inner
    // once under coordinate and again under shifted, which reaches it through the same coordinate.
    ASSERT_EQ(leaf->Evaluations(), 2);
    ASSERT_EQ(inner->Evaluations(), 2);
    (void)ThroughPlan(plan);
    // The plan adds just one read of the leaf, shared by sum and product, but two of inner,
    // because the coordinate node over it is called at each place the trees call it.
    EXPECT_EQ(leaf->Evaluations(), 3);
    EXPECT_EQ(inner->Evaluations(), 4);
    EXPECT_EQ(Compare(list.Get(), plan), "");
    // Failing inner first and then the leaf as well checks that the plan stops at the same
    // element, with the same code, as the trees.
    inner->SetFails(true);
    EXPECT_EQ(Compare(list.Get(), plan), "");
    leaf->SetFails(true);
    EXPECT_EQ(Compare(list.Get(), plan), "");
}

// Only the chosen branch runs: a failure in the other one is no failure.
TEST_F(AcEvaluationPlanTest, BranchesStayLazy)
{
    const auto x = ZorNew<CZorAcrProxy>(u"x");
    const auto thenProbe = NewProbeReal(1);
    const auto elseProbe = NewProbeReal(2);
    elseProbe->SetFails(true);
    uint32_t code = 0;
    // The condition is x < 0.
    const auto condition = MakeCompareLess(x->AsBase(), ZorAcMakeZeroConstant().Get());
    const auto chosen = CZorPtr<IZorAcrValue>::Query(
        ZorAcbIfThenElse(condition.Get(), thenProbe->AsValue(), elseProbe->AsValue(), code));
    ASSERT_TRUE(chosen);
    const auto list = ZorAcrArrayOf(ZorAcrValueList{chosen});
    CZorAcEvaluationPlan plan(list.Get());
    // With x = -1 the then probe is chosen: the run succeeds, so failedAt is the count 1, with no
    // tree fallback and the failing else probe never evaluated.
    x->SetValue(-1);
    const Outcome taken = ThroughPlan(plan);
    EXPECT_EQ(taken.failedAt, 1u);
    EXPECT_EQ(taken.values[0], 1.0);
    EXPECT_EQ(plan.TreeRuns(), 0u);
    EXPECT_EQ(elseProbe->Evaluations(), 0);
    // With x = 1 the else probe runs and fails, so element 0 fails with the probe's code.
    x->SetValue(1);
    const Outcome failed = ThroughPlan(plan);
    EXPECT_EQ(failed.failedAt, 0u);
    EXPECT_EQ(failed.error.extCode, kProbeCode);
}

} // namespace
