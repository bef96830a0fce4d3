/*
 * Tests the Math members of the built-in name space. Constant arguments fold to constants,
 * variable arguments build functions of specific classes, and procedures compare by their
 * function. MakeMathProcedure accepts only exact names, evaluation failures are left to the built
 * functions, and Integral calls its F once. Call failures are located at the member. The fixture
 * defines nan and inf and compiles "f(t) = t; real k" once, so every Run of a test resolves into
 * the same map with the same source string. Real and Proxy fetch what a text resolves to and the
 * variables a test sets before evaluating.
 */
#include "math/ac/Resolution/System/Math/AcMathProcedure.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrPower/AcrPower.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "math/ac/Resolution/System/Math/AcExtremaClassProcedure.h"
#include "testing/AcCompileTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;
namespace code = ZorAccErrorCode;

// Compiles texts against the built-in name space, with "f(t) = t", a real
// variable "k" and the constants "nan" and "inf" already defined.
class AcMathProcedureTest : public ZorLeakCheckTest {
protected:
    AcMathProcedureTest()
    {
        // Put into the map as constants, so tests can hand non-finite values to procedures as
        // ordinary arguments.
        DefineIn(map_.Get(), u"nan", ZorAcMakeRealConstant(std::numeric_limits<double>::quiet_NaN()).Get());
        DefineIn(map_.Get(), u"inf", ZorAcMakeRealConstant(std::numeric_limits<double>::infinity()).Get());
        // Checked in the constructor, so every test fails if the shared definitions do not
        // compile.
        EXPECT_FALSE(Run(u"f(t) = t; real k").rc);
    }

    // All runs resolve into map_, so definitions made by one Run, such as "real y" or g below,
    // stay visible to later ones in the same test.
    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    // The real function that text resolves to; null (with a failure) when
    // it does not resolve to one.
    CZorPtr<IZorAcrValue> Real(std::u16string_view text)
    {
        // A resolution failure or a non-real value is recorded as a test failure, and null is
        // returned in the second case.
        auto r = Run(text);
        EXPECT_FALSE(r.rc) << Narrow(text) << ": " << Narrow(RcText(r.rc.Get()));
        auto real = CZorPtr<IZorAcrValue>::Query(r.value);
        EXPECT_TRUE(real) << Narrow(text);
        return real;
    }

    CZorPtr<IZorAcrProxy> Proxy(std::u16string_view name)
    {
        return CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), name));
    }

    const CZorPtr<IZorAcResolutionMap> map_ = CreateSystemResolutionMap(nullptr);
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
};

TEST_F(AcMathProcedureTest, ConstantArgumentsFoldAtCompileTime)
{
    const struct {
        const char16_t* text;
        double value;
    } rows[] = {
        {u"Math.Sqrt(4)", 2},
        {u"Math.Exp(0)", 1},
        {u"Math.Ln(1)", 0},
        {u"Math.Sin(0)", 0},
        {u"Math.Cos(0)", 1},
        {u"Math.ACos(-1)", 3.141592653589793},
        {u"Math.ATan(1)", 0.7853981633974483},
        {u"Math.ATan2(y: 1, x: 1)", 0.7853981633974483},
        {u"Math.ATan2(x: -1, y: 0)", 3.141592653589793},
        // Labels other than y and x are ignored.
        {u"Math.ATan2(y: 1, x: 1, z: 3)", 0.7853981633974483},
        {u"Math.e", 2.718281828459045},
    };
    // ACos(-1) is pi and ATan(1) is pi/4; ATan2 takes its arguments by label, so x: -1, y: 0 in
    // either order gives pi.
    for (const auto& row : rows) {
        const auto value = Real(row.text);
        EXPECT_TRUE(IsConst(value.Get(), row.value)) << Narrow(row.text);
    }
    // Folded constants print as Const with the value written to full double precision, as the pi
    // line shows.
    EXPECT_EQ(TextOf(Real(u"Math.Sqrt(4)").Get()), u"Const[2]");
    EXPECT_EQ(TextOf(Real(u"Math.pi").Get()), u"Const[3.141592653589793]");
}

TEST_F(AcMathProcedureTest, EachNameBuildsItsOwnFunctionOverAVariable)
{
    const struct {
        const char16_t* text;
        uint64_t classId;
    } rows[] = {
        {u"Math.Exp(k)", 0x2b5c60036414b40b},  {u"Math.Ln(k)", 0x1d74ac50fb0eaad5},
        {u"Math.Sin(k)", 0x3e8215a26f639bf7},  {u"Math.Cos(k)", 0x30a2e759d3b5f059},
        {u"Math.ACos(k)", 0x7f61befc0f1557fa}, {u"Math.ATan(k)", 0x69df2fbe553c4cfe},
        {u"Math.ATan2(y: k, x: 1)", 0xa022da001d34cfe4}, {u"Math.Sqrt(k)", CZorAcrPower::kClassId},
    };
    // Over the variable k nothing folds, so each name's function class shows; Sqrt builds a power,
    // not a class of its own.
    for (const auto& row : rows) {
        const auto value = Real(row.text);
        ASSERT_TRUE(value);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(value)->GetClassId(), row.classId) << Narrow(row.text);
    }

    // The root of a product stays one power of the whole product.
    const auto root = CZorPtr<IZorAcrPower>::Query(Real(u"real y; Math.Sqrt(k * y)"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Exponent(), 0.5);
    CZorPtr<IZorAcrValue> base;
    root->Base(base);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(base)->GetClassId(), CZorAcrProduct::kClassId);
}

TEST_F(AcMathProcedureTest, ProceduresCompareByTheirFunction)
{
    const struct {
        const char16_t* text;
        bool same;
    } rows[] = {
        {u"Math.Sin === Math.Sin", true},
        {u"Math.Sin === Math.Cos", false},
        {u"Math.Integral === Math.Integral", true},
        {u"Math.Min === Math.Min", true},
        {u"Math.Min === Math.Max", false},
        {u"Math === Math", true},
        {u"CompareFormulas(Formula1: Math.Sin, Formula2: Math.Cos) < 0", true},
    };
    // Each text resolves to a boolean constant; the last row asks only for the sign of
    // CompareFormulas, which orders Sin before Cos.
    for (const auto& row : rows) {
        const auto r = Run(row.text);
        const auto b = CZorPtr<IZorAcbConstant>::Query(r.value);
        ASSERT_TRUE(b) << Narrow(row.text) << ": " << Narrow(RcText(r.rc.Get()));
        EXPECT_EQ(b->Value(), row.same) << Narrow(row.text);
    }
}

TEST_F(AcMathProcedureTest, MakeMathProcedureKnowsOnlyTheExactNames)
{
    // Erf is made here with code 0; its calls are refused later, with the argument count checked
    // before the unknown-member failure, as the failure rows show.
    for (const char16_t* name : {u"Exp", u"Ln", u"Sin", u"Cos", u"ACos", u"ATan", u"ATan2", u"Sqrt", u"Erf"}) {
        // Starts non-zero, so the check shows that success clears it.
        uint32_t code = 1;
        CZorPtr<IZorAcOperator> out;
        MakeMathProcedure(XZorString::Of(name).Get(), code, out);
        EXPECT_EQ(code, 0u) << Narrow(name);
        EXPECT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(out)) << Narrow(name);
    }
    // Min and Max come back as an extrema class procedure, not a plain procedure pointer.
    for (const char16_t* name : {u"Min", u"Max"}) {
        uint32_t code = 1;
        CZorPtr<IZorAcOperator> out;
        MakeMathProcedure(XZorString::Of(name).Get(), code, out);
        EXPECT_EQ(code, 0u);
        ASSERT_TRUE(out);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(out)->GetClassId(), CZorAcExtremaClassProcedure::kClassId);
    }
    // Names are matched exactly: case and trailing spaces count, and members resolved elsewhere,
    // Integral and e, are not made here.
    for (const char16_t* name : {u"sin", u"Sin ", u"Integral", u"e", u"Minimum", u""}) {
        uint32_t code = 0;
        CZorPtr<IZorAcOperator> out;
        MakeMathProcedure(XZorString::Of(name).Get(), code, out);
        EXPECT_EQ(code, code::kUnknownMember) << Narrow(name);
        EXPECT_FALSE(out);
    }
    {
        // A null name is traced and refused with the same code as an unknown one.
        ZorTraceCapture trace;
        uint32_t code = 0;
        CZorPtr<IZorAcOperator> out;
        MakeMathProcedure(nullptr, code, out);
        EXPECT_GE(trace.Count(), 1u);
        EXPECT_EQ(code, code::kUnknownMember);
        EXPECT_FALSE(out);
    }
}

TEST_F(AcMathProcedureTest, EvaluationFailuresAreLeftToTheBuiltFunctions)
{
    const ZorTraceCapture traces;  // the logarithm outside its domain is traced
    ASSERT_FALSE(Run(u"real x; y = Math.Ln(x); w = Math.Exp(x)").rc);
    const auto x = Proxy(u"x");
    const auto y = CZorPtr<IZorAcrValue>::Query(LookUp(map_.Get(), u"y"));
    const auto w = CZorPtr<IZorAcrValue>::Query(LookUp(map_.Get(), u"w"));
    ASSERT_TRUE(x && y && w);

    ZorAcEvaluationContext context;
    // x = e^2, so the logarithm gives 2 without failing.
    x->SetValue(std::exp(2.0));
    EXPECT_DOUBLE_EQ(y->Evaluate(context), 2.0);
    EXPECT_FALSE(context.Failed());

    const struct {
        IZorAcrValue* function;
        double at;
        double value;
        uint32_t code;
        const char16_t* note;
    } rows[] = {
        {y.Get(), 0, 0.0, code::kInvalidArgument, u"Math.Log"},
        {w.Get(), 700.5, 1e99, code::kOverflow, u"Math.Exp"},
    };
    // Cleared for each row, so the error read belongs to that row's evaluation alone.
    for (const auto& row : rows) {
        context.Clear();
        x->SetValue(row.at);
        // exp(700.5) is about 1e304, still finite as a double, yet the built function reports
        // overflow and gives 1e99.
        EXPECT_EQ(row.function->Evaluate(context), row.value);
        const RcFields fields = FieldsOf(context.Error());
        EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
        EXPECT_EQ(fields.extCode, row.code);
        EXPECT_EQ(fields.note, row.note);
    }
}

TEST_F(AcMathProcedureTest, IntegralCallsFOnceOverAFreshVariable)
{
    const auto integral = Real(u"Math.Integral(F: f, X1: 0, X2: 1, N: 2)");
    ASSERT_TRUE(integral);
    EXPECT_EQ(TextOf(integral.Get()), u"Integral[2]");
    ZorAcEvaluationContext context;
    // Over [0, 1] with two points, f(t) = t integrates to 0.5.
    EXPECT_DOUBLE_EQ(integral->Evaluate(context), 0.5);
    // The integral of t from 1 to 3 is (9 - 1) / 2 = 4.
    EXPECT_DOUBLE_EQ(Real(u"Math.Integral(F: f, X1: 1, X2: 3, N: 2)")->Evaluate(context), 4.0);
    // While k holds its first value the result is 0.
    EXPECT_DOUBLE_EQ(Real(u"Math.Integral(F: f, X1: k, X2: 2 * k)")->Evaluate(context), 0.0);
    Proxy(u"k")->SetValue(1);
    // With k = 1 the bounds are 1 and 2, and the integral of t is (4 - 1) / 2 = 1.5.
    EXPECT_NEAR(Real(u"Math.Integral(F: f, X1: k, X2: 2 * k, Step: 1)")->Evaluate(context), 1.5, 1e-12);
    EXPECT_FALSE(context.Failed());

    // Without N, 100 points; 2 and 1,000,000 are the bounds.
    EXPECT_EQ(TextOf(Real(u"Math.Integral(F: f, X1: 0, X2: 1)").Get()), u"Integral[100]");
    EXPECT_EQ(TextOf(Real(u"Math.Integral(F: f, X1: 0, X2: 1, N: 1000000)").Get()), u"Integral[1000000]");
    // N is cut to a whole number, 7.9 to 7; 1.9 cuts to 1 and fails, as the failure rows show.
    EXPECT_EQ(TextOf(Real(u"Math.Integral(F: f, X1: 0, X2: 1, N: 7.9)").Get()), u"Integral[7]");

    // F sees one unlabelled argument, a real proxy, and its result becomes
    // the body over that very proxy.
    int calls = 0;
    CZorPtr<IZorBase> seen;
    // g records its one argument and returns it as its result, so the integral's body is that
    // proxy itself.
    const auto g = ZorNew<CTestProcedure>([&](IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) {
        ++calls;
        EXPECT_EQ(arguments->GetCount(), 1u);
        bool found = false;
        arguments->Get(seen, nullptr, &found);
        EXPECT_TRUE(found);
        out.QueryFrom(seen);
        return CZorPtr<IZorRc>();
    });
    DefineIn(map_.Get(), u"g", static_cast<IZorAcProcedurePointer*>(g.Get()));
    const auto viaG = Real(u"Math.Integral(F: g, X1: 0, X2: 1)");
    // F is called once at compile time, not once per point.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(CZorPtr<IZorAcrProxy>::Query(seen));
    CZorPtr<IZorArray> bound;
    viaG->BoundVariables(bound);
    ASSERT_TRUE(bound && bound->GetCount() == 1);
    CZorPtr<IZorBase> variable;
    bound->Get(variable, 0);
    // The integral's only bound variable is the very proxy that F received.
    EXPECT_TRUE(ZorComparable::IsSame(variable.Get(), seen.Get()));
    // Equal to the integral over f, since f also returns its argument unchanged.
    EXPECT_EQ(ZorComparable::Compare(viaG.Get(), Real(u"Math.Integral(F: f, X1: 0, X2: 1)").Get()), 0);
}

TEST_F(AcMathProcedureTest, FailuresOfTheCallsAreLocatedAtTheMember)
{
    const ZorTraceCapture traces;  // a failed call is traced
    // Built with ZOR_SITE from a label; it is the site of the shared check that refuses non-finite
    // constants.
    const uint64_t notFinite = ZOR_SITE("AcMathProcedure.cpp:NotFinite");
    const struct {
        const char16_t* text;
        uint32_t code;
        uint64_t site;
        const char16_t* name;
    } rows[] = {
        {u"Math.Ln(0)", code::kInvalidArgumentValue, 0xcaac0cb38102a01, u""},
        {u"Math.Ln(-1)", code::kInvalidArgumentValue, 0xcaac0cb38102a01, u""},
        {u"Math.ACos(2)", code::kInvalidArgumentValue, 0xf37cf88b728348e0, u"Math.ACos"},
        {u"Math.Erf(1)", code::kUnknownMember, 0x774a5e836abf171e, u""},
        {u"Math.Sin()", code::kArgumentsNumber, 0xa11f7c44b74e3ecc, u""},
        {u"Math.Sin(Value: 1, 2)", code::kArgumentsNumber, 0xa11f7c44b74e3ecc, u""},
        {u"Math.Erf()", code::kArgumentsNumber, 0xa11f7c44b74e3ecc, u""},
        {u"Math.Sin(Value: 1)", code::kUnknownArgumentLabel, 0xf174514f02950e60, u"Value"},
        {u"Math.Sqrt(\"s\")", code::kArgumentType, 0x99724cf55980b0b4, u""},
        {u"Math.ATan2(x: 1)", code::kMissingArgument, 0x4dc6926c5de01f56, u"y"},
        {u"Math.ATan2(y: 1)", code::kMissingArgument, 0x71669df36ee2229d, u"x"},
        {u"Math.ATan2(1)", code::kUnknownArgumentLabel, 0xe01c20e1a1d2d58d, u""},
        {u"Math.ATan2(y: \"a\", x: 1)", code::kArgumentType, 0xe346cf3a0ba696c3, u"y"},
        {u"Math.ATan2(y: 1, x: \"a\")", code::kArgumentType, 0xb8fa79b5c04bebff, u"x"},
        // Factories fold without checking their results; the procedures
        // refuse a constant that is not finite.
        {u"Math.Exp(710)", code::kInvalidArgumentValue, notFinite, u""},
        {u"Math.Sqrt(-1)", code::kInvalidArgumentValue, notFinite, u""},
        {u"Math.Sin(inf)", code::kInvalidArgumentValue, notFinite, u""},
        {u"Math.ATan2(y: nan, x: 1)", code::kInvalidArgumentValue, notFinite, u""},
    };
    // Every row fails at column 4, the dot after "Math", and leaves no value.
    for (const auto& row : rows) {
        const auto r = Run(row.text);
        // exp(710) is beyond the largest double and folds to infinity, sqrt(-1) folds to NaN, and
        // both are refused as not finite.
        EXPECT_TRUE(FailsWith(r.rc.Get(), row.code, row.site, 1, 4, row.name)) << Narrow(row.text);
        EXPECT_TRUE(SourceIs(r.rc.Get(), source_.Get())) << Narrow(row.text);
        EXPECT_FALSE(r.value);
    }
    // The text of the return code is the generic message, with no member name in it.
    EXPECT_EQ(RcText(Run(u"Math.Ln(0)").rc.Get()), u"Invalid argument value");
}

TEST_F(AcMathProcedureTest, IntegralFailures)
{
    const uint64_t tooMany = ZOR_SITE("AcMathIntProcedure.cpp:TooManyPoints");
    const struct {
        const char16_t* text;
        uint32_t code;
        uint64_t site;
        const char16_t* name;
    } rows[] = {
        // F is looked for first, then X1, then X2.
        {u"Math.Integral(X1: 0, X2: 1)", code::kMissingArgument, 0x6f895fdc74102f1a, u"F"},
        {u"Math.Integral()", code::kMissingArgument, 0x6f895fdc74102f1a, u"F"},
        {u"Math.Integral(F: f, X2: 1)", code::kMissingArgument, 0x751b5b74a4a09f43, u"X1"},
        {u"Math.Integral(F: f, X1: 0)", code::kMissingArgument, 0xe432a56b0a4d31bd, u"X2"},
        {u"Math.Integral(1, F: f, X1: 0, X2: 1)", code::kUnknownArgumentLabel, 0xf174514f02950e60, u""},
        {u"Math.Integral(F: 3, X1: 0, X2: 1)", code::kArgumentType, 0x8a1e483a63d4d1cd, u""},
        {u"Math.Integral(F: f, X1: \"a\", X2: 1)", code::kArgumentType, 0xdc8250c439c64cd, u""},
        {u"Math.Integral(F: f, X1: 0, X2: \"b\")", code::kArgumentType, 0x29ab977031c8db49, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: k)", code::kArgumentType, 0x601a1589b601f267, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: 1)", code::kInvalidArgumentValue, 0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: 1.9)", code::kInvalidArgumentValue, 0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: 0)", code::kInvalidArgumentValue, 0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: -5)", code::kInvalidArgumentValue, 0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: nan)", code::kInvalidArgumentValue, 0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: 18446744073709551616)", code::kInvalidArgumentValue,
         0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: inf)", code::kInvalidArgumentValue, 0xf389386e5f256387, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: 1000001)", code::kInvalidArgumentValue, tooMany, u""},
        {u"Math.Integral(F: f, X1: 0, X2: 1, N: 2000000)", code::kInvalidArgumentValue, tooMany, u""},
    };
    // N is cut to a whole number and must be at least 2: 1.9 becomes 1 and fails, and
    // 18446744073709551616 (2^64) and inf fail the same check. Values over 1000000 fail at a
    // separate site.
    for (const auto& row : rows) {
        const auto r = Run(row.text);
        EXPECT_TRUE(FailsWith(r.rc.Get(), row.code, row.site, 1, 4, row.name)) << Narrow(row.text);
        EXPECT_FALSE(r.value);
    }

    // F's result must be a real function.
    EXPECT_TRUE(FailsWith(Run(u"s(t) = \"a\"; Math.Integral(F: s, X1: 0, X2: 1)").rc.Get(), code::kArgumentType,
                          0x6f895fdc74102f1a, 1, 16, u"F"));
    // A failure inside F is the call's failure, still located in F's body.
    EXPECT_TRUE(FailsWith(Run(u"z(t) = zz; Math.Integral(F: z, X1: 0, X2: 1)").rc.Get(), code::kUnknownName,
                          0x7e3e346f7e1da55f, 1, 7, u"zz"));
}

} // namespace
