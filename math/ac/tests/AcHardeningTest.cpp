// Hostile and extreme formula programs, written as a user could write them:
// deep nesting, runaway recursion, long shared chains, non-finite and huge
// numbers where counts and calendar fields are expected, operands of the
// wrong kind. Every one must end in a result or a located failure, never in
// a crash, a hang or a leak; CTest's time-out is the only clock.
#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"
#include "math/ac/tests/AcProgramTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;
namespace code = ZorAccErrorCode;

using AcHardeningTest = ZorLeakCheckTest;

std::u16string Repeat(std::u16string_view unit, size_t count)
{
    std::u16string out;
    out.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

std::u16string Number(size_t n)
{
    std::u16string out;
    for (const char digit : std::to_string(n))
        out.push_back(static_cast<char16_t>(digit));
    return out;
}

// The program failed with a formula code at a place in its own text.
::testing::AssertionResult FailsAt(const CompiledProgram& program, uint32_t failure, uint64_t line, uint64_t column)
{
    const AccFailure f = Inspect(program.rc.Get());
    if (!f.acc)
        return ::testing::AssertionFailure() << (program.rc ? Narrow(RcText(program.rc.Get())) : "compiled");
    if (f.code != failure || f.line != line || f.column != column)
        return ::testing::AssertionFailure()
               << Narrow(RcText(program.rc.Get())) << " at " << f.line << ":" << f.column;
    if (!SourceIs(program.rc.Get(), program.source.Get()))
        return ::testing::AssertionFailure() << "not located in the program";
    return ::testing::AssertionSuccess();
}

TEST_F(AcHardeningTest, DeepBracketsAndCommentsAreRefusedAtTheirLimit)
{
    constexpr size_t kLevels = 100000;
    for (const std::u16string_view kind : {u"(", u"[", u"{"}) {
        const std::u16string closing = kind == u"(" ? u")" : kind == u"[" ? u"]" : u"}";
        const auto program = CompileProgram(Repeat(kind, kLevels) + u"1" + Repeat(closing, kLevels));
        EXPECT_TRUE(FailsAt(program, code::kBracketsDoNotMatch, 1, 256)) << Narrow(kind);
    }
    // Openings alone: the outermost one finds no partner.
    EXPECT_TRUE(FailsAt(CompileProgram(Repeat(u"(", kLevels)), code::kBracketsDoNotMatch, 1, 0));
    EXPECT_TRUE(FailsAt(CompileProgram(Repeat(u"/*", kLevels) + u"1" + Repeat(u"*/", kLevels)),
                        code::kCommentsDoNotMatch, 1, 512));
    EXPECT_TRUE(FailsAt(CompileProgram(u"x = 1;\n" + Repeat(u"/*", kLevels)), code::kCommentsDoNotMatch, 2, 512));
    // Just inside the limit everything still works.
    const auto inside = CompileProgram(Repeat(u"(", 256) + u"2" + Repeat(u")", 256) + u" * 3 " +
                                       Repeat(u"/*", 256) + Repeat(u"*/", 256));
    ASSERT_FALSE(inside.rc) << Narrow(RcText(inside.rc.Get()));
    EXPECT_EQ(Narrow(TextOfObject(inside.result.Get())), "Const[6]");
}

TEST_F(AcHardeningTest, RunawayProcedureCallsOverflow)
{
    // A body cannot name its own procedure, so runaway recursion comes only
    // through arguments.
    for (const char16_t* text : {u"w(g) = g(g); w(w)", u"v(g, n) = g(g: g, n: n + 1); v(g: v, n: 0)"}) {
        const auto program = CompileProgram(text);
        const AccFailure f = Inspect(program.rc.Get());
        EXPECT_TRUE(f.acc) << Narrow(text);
        EXPECT_EQ(f.code, code::kOverflow) << Narrow(text) << ": " << Narrow(RcText(program.rc.Get()));
        EXPECT_TRUE(SourceIs(program.rc.Get(), program.source.Get())) << Narrow(text);
    }
    EXPECT_EQ(Narrow(RcText(CompileProgram(u"w(g) = g(g); w(w)").rc.Get())), "Overflow (w)");
}

// Member, call, operator and definition chains as long as a generated
// source could make them: each must end in its value or a located failure,
// within CTest's time-out even under the sanitizers (the parser folds a
// statement in n log n, not once per operator).
TEST_F(AcHardeningTest, LongChainsEndInAValueOrALocatedFailure)
{
    constexpr size_t kLinks = 100000;
    constexpr size_t kOperators = 100000;
    struct Case {
        std::u16string text;
        const char* value;
    };
    const Case cases[] = {
        {u"Math" + Repeat(u".pi", kLinks), nullptr},
        {u"f(x) = x; f" + Repeat(u"(1)", kLinks), nullptr},
        {u"0" + Repeat(u" + 1", kOperators), nullptr},
        {u"2" + Repeat(u" ** 1", kOperators), nullptr},
        {Repeat(u"x = ", kOperators) + u"7; x", nullptr},
        {u"0" + Repeat(u" + 2 * 3", kOperators / 2), nullptr},
        {u"a" + Repeat(u" + -b", kOperators), nullptr},
        {u"{1" + Repeat(u", 1", kOperators) + u"}", nullptr},
        {Repeat(u"f ", kOperators) + u"1", nullptr},
        {u"0" + Repeat(u" + 1", 1000), "Const[1000]"},
    };
    for (const Case& c : cases) {
        const auto program = CompileProgram(c.text);
        const std::string head = Narrow(c.text.substr(0, 16));
        if (!program.rc) {
            ASSERT_TRUE(c.value) << head << ": compiled";
            EXPECT_EQ(Narrow(TextOfObject(program.result.Get())), c.value) << head;
            continue;
        }
        const AccFailure f = Inspect(program.rc.Get());
        EXPECT_TRUE(f.acc && f.line == 1) << head << ": " << Narrow(RcText(program.rc.Get()));
        EXPECT_TRUE(SourceIs(program.rc.Get(), program.source.Get())) << head;
    }
}

// A sign directly followed by another sign is refused by the parser.
TEST_F(AcHardeningTest, SignChainsAreRefusedWithoutHanging)
{
    const auto program = CompileProgram(Repeat(u"- ", 10000) + u"1");
    const AccFailure f = Inspect(program.rc.Get());
    EXPECT_TRUE(f.acc) << Narrow(RcText(program.rc.Get()));
    EXPECT_EQ(f.code, code::kInternal);
}

TEST_F(AcHardeningTest, AProcedureEscapingItsBlockIsReleased)
{
    const auto program = CompileProgram(u"y = 1; g = { f(x) = x + y; f }; h = g; h(2) + g(3)");
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    EXPECT_EQ(Narrow(TextOfObject(program.result.Get())), "Const[7]");
    // The fixture's leak check is the real assertion: the map, the escaped
    // procedure and its captured scope must all be gone with the program.
}

// a(k+1) = sin(a(k)) + cos(a(k)): every level uses the one below twice, so
// any walk that does not share work costs 2^200.
std::u16string SharedChain(const char16_t* prefix, size_t levels)
{
    std::u16string text;
    for (size_t k = 1; k <= levels; ++k) {
        const std::u16string below = k == 1 ? u"a0" : prefix + Number(k - 1);
        text += prefix + Number(k) + u" = Math.Sin(" + below + u") + Math.Cos(" + below + u");\n";
    }
    return text;
}

// The chain and its derivative, optimized together. A short chain's
// optimized list is checked against the chain rule done by hand, since the
// raw trees take 2^levels steps to evaluate; a long one only has to finish:
// hoisting stops once every remaining candidate reads an earlier register,
// so its optimized list stays too costly to evaluate.
void OptimizeChainWithItsDerivative(size_t levels, bool evaluate)
{
    const auto program = CompileProgram(u"real a0;\n" + SharedChain(u"a", levels) + u"d = df (a0) a" +
                                        Number(levels) + u";\nd");
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    const auto top = CZorPtr<IZorAcrValue>::Query(LookUp(program.map.Get(), u"a" + Number(levels)));
    const auto slope = CZorPtr<IZorAcrValue>::Query(LookUp(program.map.Get(), u"d"));
    ASSERT_TRUE(top && slope);

    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, top.Get());
    XZorArray::Append(b, slope.Get());
    CZorPtr<IZorArray> raw;
    XZorArray::Freeze(b, raw);
    CZorPtr<IZorArray> optimized;
    ASSERT_TRUE(OptimizeFunctions(ZorAcOptimizationParams{}, raw.Get(), optimized));
    ASSERT_EQ(optimized->GetCount(), 2u);
    EXPECT_LT(TotalCost(optimized.Get()), TotalCost(raw.Get()));
    const auto registers = ZorArrayGetAs<IZorAcrOptimizedValue>(optimized.Get(), 0);
    ASSERT_TRUE(registers);
    EXPECT_GE(registers->GetRegisterCount(), 1u);
    if (!evaluate)
        return;

    ASSERT_TRUE(SetRealProxy(program.map.Get(), u"a0", 0.3));
    double value = 0.3;
    double derivative = 1;
    for (size_t k = 0; k < levels; ++k) {
        derivative *= std::cos(value) - std::sin(value);
        value = std::sin(value) + std::cos(value);
    }
    const Evaluated first = EvaluateObject(ZorArrayGetAs<IZorAcrValue>(optimized.Get(), 0).Get());
    const Evaluated second = EvaluateObject(ZorArrayGetAs<IZorAcrValue>(optimized.Get(), 1).Get());
    ASSERT_EQ(first.values.size(), 1u);
    ASSERT_EQ(second.values.size(), 1u);
    EXPECT_FALSE(first.error || second.error);
    EXPECT_NEAR(first.values[0], value, 1e-9);
    EXPECT_NEAR(second.values[0], derivative, 1e-9 + 1e-9 * std::fabs(derivative));
}

TEST_F(AcHardeningTest, TwoHundredLineSharedChainCompilesAndDifferentiates)
{
    const auto program = CompileProgram(u"real a0;\n" + SharedChain(u"a", 200) +
                                        u"d = df (a0) a200;\ne = df (a0) a200;\nd === e");
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    // Two derivatives taken apart are distinct trees that compare equal.
    EXPECT_EQ(Narrow(TextOfObject(program.result.Get())), "true");
    const auto a0 = CZorPtr<IZorAcFunction>::Query(LookUp(program.map.Get(), u"a0"));
    const auto d = CZorPtr<IZorAcFunction>::Query(LookUp(program.map.Get(), u"d"));
    const auto e = CZorPtr<IZorAcFunction>::Query(LookUp(program.map.Get(), u"e"));
    ASSERT_TRUE(a0 && d && e);
    EXPECT_FALSE(ZorComparable::IsSame(d.Get(), e.Get()));
    EXPECT_TRUE(FunctionDependsOn(d.Get(), a0.Get()));
    const auto b0 = ZorNew<CZorAcrProxy>(u"b0");
    CZorPtr<IZorAcFunction> moved;
    SubstituteFunction(d.Get(), a0.Get(), static_cast<IZorAcrProxy*>(b0.Get()), moved);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(FunctionDependsOn(moved.Get(), a0.Get()));
}

TEST_F(AcHardeningTest, ShortSharedChainOptimizedWithItsDerivativeKeepsItsValues)
{
    OptimizeChainWithItsDerivative(10, true);
}

TEST_F(AcHardeningTest, TwoHundredLineSharedChainIsOptimized)
{
    OptimizeChainWithItsDerivative(200, false);
}

TEST_F(AcHardeningTest, DistinctEqualSharedChainsCompareEqual)
{
    const auto program = CompileProgram(u"real a0;\n" + SharedChain(u"a", 200) + SharedChain(u"b", 200) +
                                        u"a200 === b200");
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    EXPECT_EQ(Narrow(TextOfObject(program.result.Get())), "true");
}

// Counts, indexes and calendar fields arrive as doubles; NaN, infinities and
// values beyond the integer types must fail as wrong arguments.
TEST_F(AcHardeningTest, NonFiniteAndHugeCountsIndexesAndFieldsFailAsArguments)
{
    // The product folds to an infinite constant, the difference of two to NaN.
    const std::u16string defs = u"inf = 1e308 * 10; nan = inf - inf; f(Index: i) = i; g(t) = t;\nv = vector {1, 2, 3};\n";
    struct Case {
        const char16_t* call;
        uint32_t failure;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"v.Coordinate(Index: nan)", code::kArgumentType, u"Index"},
        {u"v.Coordinate(Index: inf)", code::kArgumentType, u"Index"},
        {u"v.Coordinate(Index: 1e300)", code::kArgumentType, u"Index"},
        {u"v.Coordinate(Index: -1)", code::kArgumentType, u"Index"},
        {u"v.Coordinate(Index: 0.5)", code::kArgumentType, u"Index"},
        {u"Math.Integral(F: g, X1: 0, X2: 1, N: nan)", code::kInvalidArgumentValue, u""},
        {u"Math.Integral(F: g, X1: 0, X2: 1, N: 1e30)", code::kInvalidArgumentValue, u""},
        {u"Math.Integral(F: g, X1: 0, X2: 1, N: -inf)", code::kInvalidArgumentValue, u""},
        {u"Math.Integral(F: g, X1: 0, X2: 1, N: 1.9)", code::kInvalidArgumentValue, u""},
        {u"Math.Min(F: f, I1: nan, I2: 5)", code::kInvalidArgumentValue, u"I1"},
        {u"Math.Max(F: f, I1: 0, I2: inf)", code::kInvalidArgumentValue, u"I2"},
        {u"Math.Min(F: f, I1: 1e300, I2: 5)", code::kInvalidArgumentValue, u"I1"},
        {u"Math.Min(F: f, I1: -9e18, I2: 9e18)", code::kInvalidArgumentValue, u"I2 - I1 > 1000"},
        {u"Math.Max(F: f, I1: 9e18, I2: -9e18)", code::kInvalidArgumentValue, u"I1 >= I2"},
        {u"Timestamp.Date(Year: 1e30, Timezone: \"Z\")", code::kArgumentType, u"Year"},
        {u"Timestamp.Date(Year: nan, Timezone: \"Z\")", code::kArgumentType, u"Year"},
        {u"Timestamp.Date(Year: 300000, Timezone: \"Z\")", code::kArgumentType, u"Year"},
        {u"Timestamp.Date(Month: 1e20, Timezone: \"Z\")", code::kArgumentType, u"Month"},
        {u"Date.Date(Day: inf, Timezone: \"Z\")", code::kArgumentType, u"Day"},
        {u"Date.Date(Second: nan, Timezone: \"Z\")", code::kArgumentType, u"Second"},
        {u"Date.Date(Hour: -1e300, Timezone: \"Z\")", code::kArgumentType, u"Hour"},
    };
    for (const Case& c : cases) {
        const auto program = CompileProgram(defs + c.call);
        const AccFailure f = Inspect(program.rc.Get());
        EXPECT_TRUE(f.acc) << Narrow(c.call) << ": " << Narrow(RcText(program.rc.Get()));
        EXPECT_EQ(f.code, c.failure) << Narrow(c.call) << ": " << Narrow(RcText(program.rc.Get()));
        EXPECT_EQ(Narrow(f.name), Narrow(c.name)) << Narrow(c.call);
        EXPECT_EQ(f.line, 3u) << Narrow(c.call);
    }
}

TEST_F(AcHardeningTest, ZeroDivisorsAndNonFiniteFoldsFail)
{
    struct Case {
        const char16_t* text;
        uint32_t failure;
        uint64_t column;
    };
    const Case cases[] = {
        {u"real x; x / 0", code::kDividingByZero, 12},
        {u"real x; x / (1 - 1)", code::kDividingByZero, 15},
        {u"1 / 0", code::kDividingByZero, 4},
        {u"0 ** -1", code::kInvalidArgumentValue, 2},
        {u"0 ** 0", code::kInvalidArgumentValue, 2},
        {u"(-8) ** (1 / 3)", code::kInvalidArgumentValue, 5},
        {u"1e200 ** 2", code::kInvalidArgumentValue, 6},
        {u"Math.Exp(710)", code::kInvalidArgumentValue, 4},
        {u"Math.Sqrt(-1)", code::kInvalidArgumentValue, 4},
        {u"Math.Ln(0)", code::kInvalidArgumentValue, 4},
        {u"Math.ACos(2)", code::kInvalidArgumentValue, 4},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(FailsAt(CompileProgram(c.text), c.failure, 1, c.column)) << Narrow(c.text);

    // At evaluation the same conditions give the safe value and a code.
    const auto program = CompileProgram(u"real x; q = 1 / x; p = x ** -1; r = Math.Exp(x)");
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    ASSERT_TRUE(SetRealProxy(program.map.Get(), u"x", 0));
    for (const char16_t* name : {u"q", u"p"}) {
        const Evaluated out = EvaluateObject(LookUp(program.map.Get(), name).Get());
        ASSERT_EQ(out.values.size(), 1u) << Narrow(name);
        EXPECT_EQ(out.values[0], 0.0) << Narrow(name);
        EXPECT_EQ(FieldsOf(out.error.Get()).extCode, code::kInvalidArgument) << Narrow(name);
    }
    ASSERT_TRUE(SetRealProxy(program.map.Get(), u"x", 1000));
    const Evaluated out = EvaluateObject(LookUp(program.map.Get(), u"r").Get());
    ASSERT_EQ(out.values.size(), 1u);
    EXPECT_TRUE(std::isfinite(out.values[0]));
    EXPECT_EQ(FieldsOf(out.error.Get()).extCode, code::kOverflow);
}

TEST_F(AcHardeningTest, AClassOrProcedureBesideARealIsAnArgumentTypeFailure)
{
    struct Case {
        const char16_t* text;
        uint64_t column;
    };
    const Case cases[] = {
        {u"real x; x * Math", 10},  {u"real x; x + Math", 10},   {u"real x; x < Math", 10},
        {u"real x; Math - x", 13},  {u"real x; x / System", 10}, {u"f(a) = a; real x; x * f", 20},
        {u"real x; (x < 1) && Date", 16},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(FailsAt(CompileProgram(c.text), code::kArgumentType, 1, c.column)) << Narrow(c.text);
    // Structural equality still answers for any two objects.
    const auto program = CompileProgram(u"real x; x === Math");
    ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
    EXPECT_EQ(Narrow(TextOfObject(program.result.Get())), "false");
}

// Two costly sub-expressions, each repeated so that it becomes a register;
// one of them fails at x = 0. Whatever order the registers are computed in,
// no element may hand out a value computed from an earlier point.
TEST_F(AcHardeningTest, AFailingRegisterLeavesNoStaleValueBehindIt)
{
    const ZorTraceCapture traces;  // the logarithms outside their domain are traced
    // Costs are chosen so that w's register comes first in one program and
    // u's in the other.
    const std::u16string u = u"Math.Sin(Math.Ln(x)) * Math.Cos(Math.Ln(x)) + Math.Exp(Math.Ln(x) * y) + "
                             u"Math.ATan(Math.Ln(x) + y) + Math.Cos(y - Math.Ln(x))";
    const std::u16string w = u"Math.Exp(Math.Sin(y) * Math.Cos(y)) + Math.ATan(y * Math.Cos(y)) * Math.Sin(y * y) + "
                             u"Math.Cos(y + 2) * Math.Sin(y + 3)";
    const std::u16string more = u" + Math.Sin(Math.Ln(x) * y * y) * Math.Cos(Math.Ln(x) + y * y) + "
                                u"Math.ATan(Math.Ln(x) * 3 + y) * Math.Sin(y - 1)";
    const std::u16string programs[] = {
        u"real x, y;\nu = " + u + u";\nw = " + w + u";\nf1 = u * w + u; f2 = w * w + w",
        u"real x, y;\nu = " + u + more + u";\nw = " + w + u";\nf1 = u * w + u; f2 = w * w + w",
    };
    for (const std::u16string& text : programs) {
        SCOPED_TRACE(Narrow(text));
        const auto program = CompileProgram(text);
        ASSERT_FALSE(program.rc) << Narrow(RcText(program.rc.Get()));
        XZorArray::Builder b;
        XZorArray::New(b);
        for (const char16_t* name : {u"f1", u"f2"})
            XZorArray::Append(b, LookUp(program.map.Get(), name).Get());
        CZorPtr<IZorArray> raw;
        XZorArray::Freeze(b, raw);
        CZorPtr<IZorArray> optimized;
        ASSERT_TRUE(OptimizeFunctions(ZorAcOptimizationParams{}, raw.Get(), optimized));
        const auto head = ZorArrayGetAs<IZorAcrOptimizedValue>(optimized.Get(), 0);
        ASSERT_TRUE(head);
        ASSERT_GE(head->GetRegisterCount(), 2u);

        // Element 0 first, as a client must; then compare with the raw list.
        const auto run = [&](double x, double y) {
            EXPECT_TRUE(SetRealProxy(program.map.Get(), u"x", x));
            EXPECT_TRUE(SetRealProxy(program.map.Get(), u"y", y));
            std::vector<Evaluated> out;
            for (uint64_t i = 0; i < optimized->GetCount(); ++i) {
                CZorPtr<IZorBase> element;
                optimized->Get(element, i);
                out.push_back(EvaluateObject(element.Get()));
            }
            return out;
        };
        const auto expected = [&](uint64_t i) {
            CZorPtr<IZorBase> element;
            raw->Get(element, i);
            return EvaluateObject(element.Get());
        };
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{{2, 0.5}, {0, 1.5}, {3, -0.25}}) {
            const auto got = run(x, y);
            EXPECT_EQ(static_cast<bool>(got[0].error), x == 0) << "x = " << x;
            for (uint64_t i = 0; i < got.size(); ++i) {
                if (got[i].error)
                    continue;
                const Evaluated want = expected(i);
                ASSERT_FALSE(want.error) << "element " << i << " at x = " << x << " gave a value";
                EXPECT_NEAR(got[i].values[0], want.values[0], 1e-12) << "element " << i << " at x = " << x;
            }
        }
    }
}

} // namespace
