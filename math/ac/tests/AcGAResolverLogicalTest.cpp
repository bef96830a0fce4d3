/*
 * Tests that comparison and logical operators resolve into bool constants when their operands are
 * constant or structurally equal, into bool functions when they depend on the real proxies x and
 * y, and into a failure at the operator when the operands give the operator no meaning. The
 * fixture defines reals, bools built over them, a string placeholder, a class and two dates in one
 * map. Run resolves each text against that map with the same source. IsBoolConst checks constant
 * results by structure, while ValueAt evaluates function results at chosen x and y.
 */
#include "math/ac/Resolution/GAResolver/AcGAResolver.h"

#include "core/common/Object/Comparable.h"
#include "core/common/System/Times/Date.h"
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbCompareReal.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"
#include "testing/AcCompileTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

namespace Err = ZorAccErrorCode;

using namespace zor_ac_test;

// x and y are real proxies, p and q bools over them (x < y, y < x), s a
// string placeholder, M a class, d1 and d2 dates.
class AcGAResolverLogicalTest : public ZorLeakCheckTest {
protected:
    AcGAResolverLogicalTest()
    {
        DefineIn(map_.Get(), u"x", x_.Get());
        DefineIn(map_.Get(), u"y", y_.Get());
        // p and q are bool functions over the proxies, not constants. At x = y = 2 both evaluate
        // false.
        DefineIn(map_.Get(), u"p", MakeCompareLess(x_.Get(), y_.Get()).Get());
        DefineIn(map_.Get(), u"q", MakeCompareLess(y_.Get(), x_.Get()).Get());
        DefineIn(map_.Get(), u"s", static_cast<IZorAcStringVariable*>(ZorNew<CZorAcStringProxy>().Get()));
        DefineIn(map_.Get(), u"M", static_cast<IZorAcClass*>(ZorNew<CTestClass>().Get()));
        // The second character of the name picks the time: d1 gets 5 000 000 and d2 gets 2 000
        // 000.
        for (const auto* name : {u"d1", u"d2"}) {
            const auto date = ZorNew<CZorDate>(name[1] == u'1' ? 5'000'000 : 2'000'000, 0);
            DefineIn(map_.Get(), name,
                     static_cast<IZorAcDateConstant*>(
                         ZorNew<CZorAcDateConstant>(static_cast<IZorDate*>(date.Get())).Get()));
        }
    }

    Resolved Run(std::u16string_view text) { return Resolve(map_.Get(), text, source_.Get()); }

    // The bool the text gives at x and y; fails the test when it gives none.
    bool ValueAt(std::u16string_view text, double x, double y)
    {
        const auto r = Run(text);
        EXPECT_FALSE(r.rc) << Narrow(RcText(r.rc.Get()));
        // A result that is not a bool records a failure and returns false, which also fails the
        // caller's check.
        const auto value = CZorPtr<IZorAcbValue>::Query(r.value);
        if (!value) {
            ADD_FAILURE() << "no bool for " << Narrow(std::u16string(text));
            return false;
        }
        x_->SetValue(x);
        y_->SetValue(y);
        ZorAcEvaluationContext context;
        const bool result = value->Evaluate(context);
        EXPECT_FALSE(context.Failed());
        return result;
    }

    // The text gives a bool constant, and which.
    ::testing::AssertionResult IsBoolConst(std::u16string_view text, bool expected)
    {
        const auto r = Run(text);
        if (r.rc)
            return ::testing::AssertionFailure() << Narrow(RcText(r.rc.Get()));
        // The result must equal the bool constant structurally. A bool function that merely
        // evaluates to the right value does not pass.
        if (!r.value || ZorComparable::Compare(r.value.Get(), MakeBoolConstant(expected).Get()) != 0)
            return ::testing::AssertionFailure() << "not the constant " << expected;
        return ::testing::AssertionSuccess();
    }

    const CZorPtr<IZorAcResolutionMap> map_ = NewMap();
    const CZorPtr<IZorString> source_ = XZorString::Of(u"item");
    const CZorPtr<IZorAcrProxy> x_ = ZorAcMakeStdRealProxy(1);
    const CZorPtr<IZorAcrProxy> y_ = ZorAcMakeStdRealProxy(2);
};

TEST_F(AcGAResolverLogicalTest, ConstantOperandsAndStructuralEqualityFoldAtCompileTime)
{
    const ZorTraceCapture traces;  // a class without an order of its own compares with a trace
    const struct {
        std::u16string_view text;
        bool value;
    } cases[] = {
        {u"1 < 2", true},
        {u"2 <= 1", false},
        {u"1 == 1", true},
        {u"x === x", true},
        {u"x !== y", true},
        {u"x === y", false},
        {u"x + x === 2 * x", true},
        {u"x * x === x ** 2", true},
        {u"x - x === 0", false},
        {u"x / 2 === x * 0.5", true},
        {u"x + 1 === 1 + x", true},
        {u"M === M", true},
        {u"\"ab\" + \"c\" === \"abc\"", true},
        // Code unit order, not the alphabet: "B" is 0x42, "a" 0x61.
        {u"\"B\" < \"a\"", true},
        {u"\"ab\" < \"b\"", true},
        {u"\"ab\" < \"a\"", false},
        {u"\"a\" <= \"a\"", true},
        {u"\"a\" >= \"ab\"", false},
        {u"\"a\" > \"\"", true},
        {u"\"a\" != \"a\"", false},
        {u"\"\u00e9\" > \"z\"", true},
        {u"(1 < 2) && (2 < 1)", false},
        {u"(1 < 2) || (2 < 1)", true},
        {u"(1 < 2) != (2 < 1)", true},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(IsBoolConst(c.text, c.value)) << Narrow(std::u16string(c.text));
}

TEST_F(AcGAResolverLogicalTest, VariableOperandsBuildBoolFunctions)
{
    // At x = y = 2, "x > y - 1" is 2 > 1, and "p != q" compares two false values, so it gives
    // false.
    EXPECT_TRUE(ValueAt(u"x < y", 1, 2));
    EXPECT_FALSE(ValueAt(u"x < y", 2, 2));
    EXPECT_TRUE(ValueAt(u"x <= y", 2, 2));
    EXPECT_TRUE(ValueAt(u"x > y - 1", 2, 2));
    EXPECT_FALSE(ValueAt(u"x >= y", 1, 2));
    EXPECT_TRUE(ValueAt(u"x == 2 * y", 4, 2));
    EXPECT_TRUE(ValueAt(u"x != y", 4, 2));
    EXPECT_TRUE(ValueAt(u"p || q", 4, 2));
    EXPECT_FALSE(ValueAt(u"p && q", 4, 2));
    EXPECT_TRUE(ValueAt(u"p == (x < y)", 1, 2));
    EXPECT_FALSE(ValueAt(u"p != q", 2, 2));
}

TEST_F(AcGAResolverLogicalTest, OperatorsWithoutMeaningForTheirOperandsFailAtTheOperator)
{
    const ZorTraceCapture traces;  // some of the refused operands are traced
    const struct {
        std::u16string_view text;
        uint32_t code;
        uint64_t site;
        uint64_t column;
    } cases[] = {
        {u"x && y", Err::kArgumentType, 0x35319bdd7896c03b, 2},
        {u"x || 1", Err::kArgumentType, 0x35319bdd7896c03b, 2},
        {u"p < q", Err::kArgumentType, 0x7a636cf469857368, 2},
        {u"p >= q", Err::kArgumentType, 0x7a636cf469857368, 2},
        {u"1 < (1 < 2)", Err::kArgumentType, 0x822306601228c58b, 2},
        {u"1 < \"a\"", Err::kArgumentType, 0x822306601228c58b, 2},
        {u"d1 < d2", Err::kArgumentType, 0x822306601228c58b, 3},
        {u"d1 == d2", Err::kArgumentType, 0x822306601228c58b, 3},
        {u"\"ab\" < s", Err::kNotConstant, 0x32a0ab080aa45456, 5},
        {u"s == s", Err::kNotConstant, 0x32a0ab080aa45456, 2},
        {u"\"a\" && \"b\"", Err::kUnknownOperation, 0x238134a2390b5af4, 4},
        // A class has no value; the factories would quietly give nothing.
        {u"x < M", Err::kArgumentType, 0x822306601228c58b, 2},
        {u"M == M", Err::kArgumentType, 0x822306601228c58b, 2},
        {u"p && M", Err::kArgumentType, 0x822306601228c58b, 2},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FailsWith(Run(c.text).rc.Get(), c.code, c.site, 1, c.column)) << Narrow(std::u16string(c.text));
}

} // namespace
