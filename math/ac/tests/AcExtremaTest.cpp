/*
 * Tests Math.Min and Math.Max over index families by resolving texts into a system name map that
 * the fixture fills before each test. A call gives a class object whose Value and Index members
 * are real functions. Over constant families these fold to constants at resolution. Over a family
 * that reads the variable x they become ExtremaValue nodes, which search the members again at each
 * evaluation, differentiate through the chosen member and rebuild from their operands. The
 * procedure F is called per index in order, members it gives nothing for are skipped, and its
 * failure or bad arguments end the call with a code, site and argument name.
 */
#include "math/ac/Resolution/System/Math/Extrema/ExtremaValue/AcrExtremaValue.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Resolution/System/AcSystem.h"
#include "math/ac/Resolution/System/Math/Extrema/ExtremaClass/AcExtremaClass.h"
#include "testing/AcCompileTestSupport.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;
namespace code = ZorAccErrorCode;

// Compiles texts against the built-in name space, with the family
// f(Index: i) = (i - 3) ** 2 (9, 4, 1, 0, 1, 4, ... from index 0), a real
// variable x and a family v over it whose smallest member is the one whose
// index is nearest to x.
class AcExtremaTest : public ZorLeakCheckTest {
protected:
    // Defines nan as a name so failure rows can pass a NaN limit, then defines the families the
    // tests share; x_ is kept so tests can set the variable before evaluating.
    AcExtremaTest()
    {
        DefineIn(map_.Get(), u"nan", ZorAcMakeRealConstant(std::numeric_limits<double>::quiet_NaN()).Get());
        // v(i) = (x - i)² is smallest at the index nearest to x, so its extremes depend on x and
        // cannot fold.
        EXPECT_FALSE(Run(u"f(Index: i) = (i - 3) ** 2; real x, y; v(Index: i) = (x - i) ** 2").rc);
        // Constant families: all ones; 2, 0, 4 from index 0; all zero.
        EXPECT_FALSE(Run(u"g(Index: i) = 1; h(Index: i) = (i - 1) ** 2 * (i + 2); z(Index: i) = 0 * i").rc);
        x_ = CZorPtr<IZorAcrProxy>::Query(LookUp(map_.Get(), u"x"));
    }

    // Every text resolves into the same map, so a name such as m defined by one Run stays visible
    // to later Runs in the same test.
    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    // Resolves a text that should give a real function; on failure it records the error text and
    // returns null for the caller's assertion.
    CZorPtr<IZorAcrValue> Real(std::u16string_view text)
    {
        auto r = Run(text);
        EXPECT_FALSE(r.rc) << Narrow(text) << ": " << Narrow(RcText(r.rc.Get()));
        auto real = CZorPtr<IZorAcrValue>::Query(r.value);
        EXPECT_TRUE(real) << Narrow(text);
        return real;
    }

    // Sets x and evaluates with a fresh context, expecting no failure.
    double At(IZorAcrValue* function, double x)
    {
        x_->SetValue(x);
        ZorAcEvaluationContext context;
        const double value = function->Evaluate(context);
        EXPECT_FALSE(context.Failed());
        return value;
    }

    const CZorPtr<IZorAcResolutionMap> map_ = CreateSystemResolutionMap(nullptr);
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
    CZorPtr<IZorAcrProxy> x_;
};

TEST_F(AcExtremaTest, ConstantFamiliesFoldToTheExtremeValueAndItsLowestIndex)
{
    // With f giving 9, 4, 1, 0, 1, 4 on 0..5, Min is 0 at index 3 and Max is 9 at index 0. From -2
    // the Max is (-2 - 3)² = 25 at index -2. With Step ignored, 0..1000 gives 1001 members, and
    // the largest, (1000 - 3)², lies at index 1000.
    const struct {
        const char16_t* text;
        double value;
    } rows[] = {
        {u"Math.Min(F: f, I1: 0, I2: 5).Value", 0},
        {u"Math.Min(F: f, I1: 0, I2: 5).Index", 3},
        {u"Math.Max(F: f, I1: 0, I2: 5).Value", 9},
        {u"Math.Max(F: f, I1: 0, I2: 5).Index", 0},
        // Ties go to the lowest index, for both modes.
        {u"Math.Min(F: g, I1: 0, I2: 4).Index", 0},
        {u"Math.Max(F: g, I1: 0, I2: 4).Index", 0},
        {u"Math.Max(F: f, I1: 1, I2: 5).Index", 1},
        // A zero member (2, 0, 4) takes part like any other constant.
        {u"Math.Min(F: h, I1: 0, I2: 2).Value", 0},
        {u"Math.Min(F: h, I1: 0, I2: 2).Index", 1},
        {u"Math.Max(F: z, I1: 2, I2: 4).Value", 0},
        {u"Math.Max(F: z, I1: 2, I2: 4).Index", 2},
        // Negative and fractional limits; fractions are cut toward zero.
        {u"Math.Max(F: f, I1: -2, I2: 5).Value", 25},
        {u"Math.Max(F: f, I1: -2, I2: 5).Index", -2},
        {u"Math.Max(F: f, I1: 0.7, I2: 5).Index", 0},
        {u"Math.Max(F: f, I1: -0.7, I2: 5.9).Index", 0},
        {u"Math.Min(F: f, I1: 4, I2: 5.9).Index", 4},
        // 1001 members is the most; other labels are ignored.
        {u"Math.Max(F: f, I1: 0, I2: 1000, Step: 2).Index", 1000},
    };
    for (const auto& row : rows) {
        const auto value = Real(row.text);
        ASSERT_TRUE(value);
        EXPECT_TRUE(IsConst(value.Get(), row.value)) << Narrow(row.text) << " gives " << Narrow(TextOf(value.Get()));
    }
}

TEST_F(AcExtremaTest, TheResultClassHasValueAndIndexOnly)
{
    auto r = Run(u"Math.Min(F: f, I1: 0, I2: 5)");
    const auto minimum = CZorPtr<IZorAcClass>::Query(r.value);
    ASSERT_TRUE(minimum);
    CZorPtr<IZorString> text;
    minimum->GetClassText(text);
    EXPECT_EQ(Str(text), u"Math.Extrema1.Class");
    const auto maximum = CZorPtr<IZorAcClass>::Query(Run(u"Math.Max(F: f, I1: 0, I2: 5)").value);
    ASSERT_TRUE(maximum);
    maximum->GetClassText(text);
    EXPECT_EQ(Str(text), u"Math.Extrema2.Class");

    CZorPtr<IZorAcOperator> member;
    // Member names match exactly, so lower-case value is unknown, and a failed lookup leaves
    // member null.
    EXPECT_EQ(minimum->GetMember(XZorString::Of(u"Other").Get(), member), code::kUnknownMember);
    EXPECT_EQ(minimum->GetMember(XZorString::Of(u"value").Get(), member), code::kUnknownMember);
    EXPECT_FALSE(member);
    EXPECT_EQ(Inspect(Run(u"Math.Min(F: f, I1: 0, I2: 5).Other").rc.Get()).code, code::kUnknownMember);

    // The same call twice gives equal classes; another range or mode does not.
    EXPECT_EQ(ZorComparable::Compare(r.value.Get(), Run(u"Math.Min(F: f, I1: 0, I2: 5)").value.Get()), 0);
    // Equal classes must also hash equal.
    EXPECT_EQ(ZorComparable::Hash(r.value.Get()),
              ZorComparable::Hash(Run(u"Math.Min(F: f, I1: 0, I2: 5)").value.Get()));
    EXPECT_NE(ZorComparable::Compare(r.value.Get(), Run(u"Math.Max(F: f, I1: 0, I2: 5)").value.Get()), 0);
    EXPECT_NE(ZorComparable::Compare(r.value.Get(), Run(u"Math.Min(F: f, I1: 1, I2: 5)").value.Get()), 0);
}

TEST_F(AcExtremaTest, AFamilyOverAVariableIsFoundAnewAtEachEvaluation)
{
    const auto value = Real(u"m = Math.Min(F: v, I1: 0, I2: 5); m.Value");
    const auto index = Real(u"m.Index");
    const auto top = Real(u"Math.Max(F: v, I1: 0, I2: 5).Value");
    ASSERT_TRUE(value && index && top);
    EXPECT_EQ(TextOf(value.Get()), u"ExtremaValue[1,0,1,0]");
    EXPECT_EQ(TextOf(index.Get()), u"ExtremaValue[1,0,2,0]");
    EXPECT_EQ(TextOf(top.Get()), u"ExtremaValue[2,0,1,0]");
    EXPECT_EQ(TextOf(Real(u"Math.Min(F: v, I1: -1, I2: 5).Value").Get()), u"ExtremaValue[1,18446744073709551615,1,0]");

    // At x = 3, v(3) = 0 is the minimum. At x = 4.4, index 4 wins with 0.4² = 0.16, and the
    // largest member over 0..5 is v(0) = 4.4².
    EXPECT_EQ(At(index.Get(), 3), 3);
    EXPECT_EQ(At(value.Get(), 3), 0);
    EXPECT_EQ(At(index.Get(), 4.4), 4);
    EXPECT_NEAR(At(value.Get(), 4.4), 0.16, 1e-12);
    EXPECT_EQ(At(top.Get(), 4.4), 4.4 * 4.4);
    // (2.5 - 2)² = (2.5 - 3)²: the lower index wins.
    EXPECT_EQ(At(index.Get(), 2.5), 2);
    // x = -7 lies below the range, so index 0 is the nearest.
    EXPECT_EQ(At(index.Get(), -7), 0);

    // Separately built objects over the same family are the same formula.
    const auto again = Real(u"Math.Min(F: v, I1: 0, I2: 5).Value");
    EXPECT_EQ(ZorComparable::Compare(value.Get(), again.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(value.Get()), ZorComparable::Hash(again.Get()));
    EXPECT_NE(ZorComparable::Compare(value.Get(), index.Get()), 0);
    EXPECT_NE(ZorComparable::Compare(value.Get(), top.Get()), 0);
}

TEST_F(AcExtremaTest, TheValueDifferentiatesThroughTheExtremeMember)
{
    const auto value = Real(u"m = Math.Min(F: v, I1: 0, I2: 5); m.Value");
    const auto index = Real(u"m.Index");
    ASSERT_TRUE(value && index);

    CZorPtr<IZorAcrValue> d;
    value->Derivative(x_.Get(), d);
    ASSERT_TRUE(d);
    EXPECT_EQ(TextOf(d.Get()), u"ExtremaValue[1,0,1,1]");
    // d/dx (x - i)² = 2 (x - i) at the member nearest to x.
    EXPECT_DOUBLE_EQ(At(d.Get(), 4.4), 2 * (4.4 - 4));
    EXPECT_DOUBLE_EQ(At(d.Get(), 0.8), 2 * (0.8 - 1));

    CZorPtr<IZorAcrValue> d2;
    d->Derivative(x_.Get(), d2);
    ASSERT_TRUE(d2);
    EXPECT_EQ(TextOf(d2.Get()), u"ExtremaValue[1,0,1,2]");
    // The second derivative of (x - i)² is 2 whichever member is chosen.
    EXPECT_EQ(At(d2.Get(), 4.4), 2);

    CZorPtr<IZorAcrValue> di;
    index->Derivative(x_.Get(), di);
    // The index only jumps between whole numbers as x moves, so its derivative folds to the
    // constant 0.
    EXPECT_TRUE(IsConst(di.Get(), 0));
    // No member depends on y.
    const auto y = LookUp(map_.Get(), u"y");
    CZorPtr<IZorAcrValue> dy;
    value->Derivative(CZorPtr<IZorAcrValue>::Query(y).Get(), dy);
    EXPECT_TRUE(IsConst(dy.Get(), 0));
    // The object itself as the variable.
    CZorPtr<IZorAcrValue> self;
    value->Derivative(value.Get(), self);
    // The derivative with respect to itself folds to the constant 1.
    EXPECT_TRUE(IsConst(self.Get(), 1));
}

TEST_F(AcExtremaTest, RebuildOverItsOwnOperandsGivesTheSameFormula)
{
    const auto value = Real(u"Math.Max(F: v, I1: 2, I2: 4).Value");
    ASSERT_TRUE(value);
    CZorPtr<IZorAcrValue> d;
    value->Derivative(x_.Get(), d);
    for (IZorAcrValue* node : {value.Get(), d.Get()}) {
        CZorPtr<IZorArray> operands;
        node->Operands(operands);
        ASSERT_TRUE(operands);
        // Rebuilding each node from exactly its own operands must give a formula equal to it, for
        // the value and its derivative alike.
        EXPECT_EQ(operands->GetCount(), node == d.Get() ? 6u : 3u);
        CZorPtr<IZorAcFunction> rebuilt;
        node->Rebuild(operands.Get(), rebuilt);
        EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), node), 0) << Narrow(TextOf(node));
    }

    // Over constants, the rebuilt value folds.
    XZorArray::Builder b;
    XZorArray::New(b);
    // Three constant operands replace the originals; the folded result, 7, is the largest of 5, 2
    // and 7, as befits a Max.
    for (double c : {5.0, 2.0, 7.0})
        XZorArray::Append(b, ZorAcMakeRealConstant(c).Get());
    CZorPtr<IZorArray> constants;
    XZorArray::Freeze(b, constants);
    CZorPtr<IZorAcFunction> folded;
    value->Rebuild(constants.Get(), folded);
    EXPECT_TRUE(IsConst(folded.Get(), 7));
}

TEST_F(AcExtremaTest, AMemberThatFailsEndsTheEvaluationWithItsCode)
{
    const ZorTraceCapture traces;  // the logarithm outside its domain is traced
    const auto value = Real(u"q(Index: i) = Math.Ln(x - i); Math.Max(F: q, I1: 0, I2: 3).Value");
    ASSERT_TRUE(value);
    // With x = 2.5, the members for 0..3 are ln(2.5), ln(1.5), ln(0.5) and ln(-0.5); the last lies
    // outside the domain, so evaluation ends with value 0 and that code.
    x_->SetValue(2.5);
    ZorAcEvaluationContext context;
    EXPECT_EQ(value->Evaluate(context), 0);
    EXPECT_EQ(FieldsOf(context.Error()).extCode, code::kInvalidArgument);
}

TEST_F(AcExtremaTest, MembersFGivesNoResultForAreSkipped)
{
    // Odd indexes give 10 - i, even ones nothing.
    const auto sparse = ZorNew<CTestProcedure>([](IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) {
        CZorPtr<IZorBase> index;
        arguments->Get(index, XZorString::Of(u"Index").Get(), nullptr);
        // The index arrives as a real constant, and the cast to int decides whether it is odd or
        // even.
        const double i = CZorPtr<IZorAcrConstant>::Query(index)->Value();
        if (static_cast<int>(i) % 2 == 1)
            out = ZorAcMakeRealConstant(10 - i);
        return CZorPtr<IZorRc>();
    });
    DefineIn(map_.Get(), u"sparse", static_cast<IZorAcProcedurePointer*>(sparse.Get()));
    // Over 0..4 only indexes 1 and 3 give members, 9 and 7, so Min is 7 at 3 and Max is 9 at 1.
    EXPECT_TRUE(IsConst(Real(u"Math.Min(F: sparse, I1: 0, I2: 4).Value").Get(), 7));
    EXPECT_TRUE(IsConst(Real(u"Math.Min(F: sparse, I1: 0, I2: 4).Index").Get(), 3));
    EXPECT_TRUE(IsConst(Real(u"Math.Max(F: sparse, I1: 0, I2: 4).Index").Get(), 1));

    // Nothing at all: the value 0 at the first index.
    const auto none =
        ZorNew<CTestProcedure>([](IZorObjectMap*, CZorPtr<IZorAcOperator>&) { return CZorPtr<IZorRc>(); });
    DefineIn(map_.Get(), u"none", static_cast<IZorAcProcedurePointer*>(none.Get()));
    EXPECT_TRUE(IsConst(Real(u"Math.Max(F: none, I1: 4, I2: 6).Value").Get(), 0));
    // Index -4 is the first of -4..-2.
    EXPECT_TRUE(IsConst(Real(u"Math.Min(F: none, I1: -4, I2: -2).Index").Get(), -4));
}

TEST_F(AcExtremaTest, FIsCalledPerIndexAndItsFailureEndsTheCall)
{
    std::vector<double> called;
    const auto failure = ZorAccRcNew(ZOR_SITE("AcExtremaTest.cpp:F"), code::kErrorDirective);
    // Records every index it is asked for and fails at 4; the other indexes give x itself.
    const auto failing = ZorNew<CTestProcedure>([&](IZorObjectMap* arguments, CZorPtr<IZorAcOperator>& out) {
        EXPECT_EQ(arguments->GetCount(), 1u);
        CZorPtr<IZorBase> index;
        arguments->Get(index, XZorString::Of(u"Index").Get(), nullptr);
        const double i = CZorPtr<IZorAcrConstant>::Query(index)->Value();
        called.push_back(i);
        if (i == 4)
            return failure;
        out = x_;
        return CZorPtr<IZorRc>();
    });
    DefineIn(map_.Get(), u"failing", static_cast<IZorAcProcedurePointer*>(failing.Get()));
    const auto r = Run(u"Math.Min(F: failing, I1: 0, I2: 9)");
    EXPECT_TRUE(ZorComparable::IsSame(r.rc.Get(), failure.Get()));
    EXPECT_FALSE(r.value);
    // The calls stop at the failing index, nothing past 4 is asked for, and the procedure's own
    // error comes back unchanged.
    EXPECT_EQ(called, (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST_F(AcExtremaTest, FailuresOfTheCall)
{
    const uint64_t span = 0xcf590881b8386ce5;
    const uint64_t outOfRange = ZOR_SITE("AcExtremaClassProcedure.cpp:IndexOutOfRange");
    // Fractional limits are cut before comparing, so 0.2 and 0.9 both become 0 and fail as I1 >=
    // I2. Limits that are NaN, too large, or not constant fail on the argument they came from.
    const struct {
        const char16_t* text;
        uint32_t code;
        uint64_t site;
        const char16_t* name;
    } rows[] = {
        {u"Math.Min(F: f, I1: 0, I2: 1001)", code::kInvalidArgumentValue, span, u"I2 - I1 > 1000"},
        {u"Math.Min(F: f, I1: 3, I2: 3)", code::kInvalidArgumentValue, span, u"I1 >= I2"},
        {u"Math.Max(F: f, I1: 4, I2: 3)", code::kInvalidArgumentValue, span, u"I1 >= I2"},
        {u"Math.Min(F: f, I1: 0.2, I2: 0.9)", code::kInvalidArgumentValue, span, u"I1 >= I2"},
        // Indexes far apart: the difference does not fit a signed number.
        {u"Math.Min(F: f, I1: -9e18, I2: 9e18)", code::kInvalidArgumentValue, span, u"I2 - I1 > 1000"},
        {u"Math.Min(F: f, I1: 9e18, I2: -9e18)", code::kInvalidArgumentValue, span, u"I1 >= I2"},
        {u"Math.Min(F: f, I1: 1e300, I2: 5)", code::kInvalidArgumentValue, outOfRange, u"I1"},
        {u"Math.Min(F: f, I1: 0, I2: -9223372036854775808)", code::kInvalidArgumentValue, outOfRange, u"I2"},
        {u"Math.Min(F: f, I1: nan, I2: 5)", code::kInvalidArgumentValue, outOfRange, u"I1"},
        {u"Math.Min(F: f, I1: x, I2: 5)", code::kNotConstant, 0xedea00a3845469b1, u"I1"},
        {u"Math.Min(F: f, I1: 0, I2: \"a\")", code::kArgumentType, 0xf463138352358320, u"I2"},
        {u"Math.Min(I1: 0, I2: 5)", code::kMissingArgument, 0xc5e32d483f98ad89, u"F"},
        {u"Math.Min(F: f, I2: 5)", code::kMissingArgument, 0xc235c27bd7b760b5, u"I1"},
        {u"Math.Max(F: f, I1: 0)", code::kMissingArgument, 0xcf590881b8386ce5, u"I2"},
        {u"Math.Min(f, I1: 0, I2: 5)", code::kUnknownArgumentLabel, 0xde24e9a835b0e963, u""},
        {u"Math.Min(F: 3, I1: 0, I2: 5)", code::kArgumentType, 0x80545dcd27d5e15, u"F"},
    };
    for (const auto& row : rows) {
        const auto r = Run(row.text);
        // Each row must fail with its code, site, position and argument name, and give no value.
        EXPECT_TRUE(FailsWith(r.rc.Get(), row.code, row.site, 1, 4, row.name)) << Narrow(row.text);
        EXPECT_FALSE(r.value);
    }
    // A family whose members are strings fails as an argument type error on F.
    EXPECT_TRUE(FailsWith(Run(u"s(Index: i) = \"a\"; Math.Min(F: s, I1: 0, I2: 5)").rc.Get(), code::kArgumentType,
                          0x8f554657a47ed13c, 1, 23, u"F"));
}

} // namespace
