/*
 * Tests real constants. The factories turn -0.0 into +0, while the constructor keeps the sign. The
 * zero test accepts null and matches values exactly. Text prints up to sixteen significant digits,
 * and evaluation never fails. Comparison and hashing go by value, and a NaN constant ties with any
 * other. The derivative is 1 only against an equal leaf and otherwise a zero constant. The typed
 * assignment helpers keep an object only when it has the requested interface.
 */
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"

#include "math/ac/Functions/AcPtr.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/SpecialDoubles.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace {

using zor_ac_test::TextOf;

using AcrConstantTest = ZorLeakCheckTest;

// Reads the value through IZorAcrConstant. For anything else it records a test failure and returns
// NaN.
double ValueOf(const CZorPtr<IZorAcrValue>& function)
{
    const auto constant = CZorPtr<IZorAcrConstant>::Query(function);
    EXPECT_TRUE(constant) << "not a constant";
    return constant ? constant->Value() : kNaN;
}

TEST_F(AcrConstantTest, ZeroIsAlwaysPositiveThroughTheFactories)
{
    // Both signs of zero and the zero factory all give +0, so signbit is clear and the zero test
    // holds.
    for (const auto& zero : {ZorAcMakeRealConstant(-0.0), ZorAcMakeRealConstant(0.0), ZorAcMakeZeroConstant()}) {
        EXPECT_EQ(ValueOf(zero), 0);
        EXPECT_FALSE(std::signbit(ValueOf(zero)));
        EXPECT_TRUE(ZorAcIsZeroConstant(zero.Get()));
    }
    // Constants are never shared.
    EXPECT_NE(ZorAcMakeZeroConstant().Get(), ZorAcMakeZeroConstant().Get());
    // The constructor keeps what it is given.
    const CZorPtr<IZorAcrValue> negativeZero = ZorNew<CZorAcrConstant>(-0.0);
    // Direct construction skips the factory's normalization: -0.0 keeps its sign yet still counts
    // as a zero constant, since the test compares by value.
    EXPECT_TRUE(std::signbit(ValueOf(negativeZero)));
    EXPECT_TRUE(ZorAcIsZeroConstant(negativeZero.Get()));
}

TEST_F(AcrConstantTest, IsZeroConstantOnlyForNullAndZeroConstants)
{
    EXPECT_TRUE(ZorAcIsZeroConstant(nullptr));
    // The test is exact, not a tolerance: NaN and 1e-300 both fail it.
    EXPECT_FALSE(ZorAcIsZeroConstant(ZorAcMakeRealConstant(kNaN).Get()));
    EXPECT_FALSE(ZorAcIsZeroConstant(ZorAcMakeRealConstant(1e-300).Get()));
    const CZorPtr<IZorAcrProxy> proxy = ZorNew<CZorAcrProxy>(u"z");
    EXPECT_FALSE(ZorAcIsZeroConstant(proxy.Get()));
}

TEST_F(AcrConstantTest, TextShowsSixteenSignificantDigits)
{
    const struct {
        double value;
        std::u16string text;
    } rows[] = {
        {0.1, u"Const[0.1]"},
        {2, u"Const[2]"},
        {-2.5, u"Const[-2.5]"},
        {1.0 / 3, u"Const[0.3333333333333333]"},
        {1e20, u"Const[1e+20]"},
        {1.5e-7, u"Const[1.5e-07]"},
        {kNaN, u"Const[nan]"},
        {-kInf, u"Const[-inf]"},
    };
    // The expected strings have the shape of C's %.16g: 1/3 shows sixteen 3s, large and small
    // values switch to an exponent with sign and two digits, and NaN and infinity print as nan and
    // inf.
    for (const auto& row : rows)
        EXPECT_EQ(TextOf(ZorAcMakeRealConstant(row.value).Get()), row.text);
}

TEST_F(AcrConstantTest, EvaluatesToItsValueAtLeafCost)
{
    const auto c = ZorAcMakeRealConstant(-4.25);
    ZorAcEvaluationContext context;
    EXPECT_EQ(c->Evaluate(context), -4.25);
    EXPECT_FALSE(context.Failed());
    // A constant costs 0.75 and has no operands. Operands leaves the pointer empty rather than
    // returning an empty array.
    EXPECT_EQ(c->Cost(), 0.75);
    EXPECT_EQ(c->ValueType(), ZorAcValueType::kReal);
    CZorPtr<IZorArray> none;
    c->Operands(none);
    EXPECT_FALSE(none);
}

TEST_F(AcrConstantTest, ComparesAndHashesByValue)
{
    const ZorTraceCapture traces;  // a comparison with another class is traced
    const auto one = ZorAcMakeRealConstant(1);
    const auto two = ZorAcMakeRealConstant(2);
    EXPECT_LT(ZorComparable::Compare(one.Get(), two.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(two.Get(), one.Get()), 0);
    EXPECT_EQ(ZorComparable::Compare(one.Get(), ZorAcMakeRealConstant(1).Get()), 0);
    // The hash is the class id plus the raw bits of the double, so equal values hash alike. The
    // factories never produce -0, so their zeros hash alike as well.
    EXPECT_EQ(ZorComparable::Hash(one.Get()), CZorAcrConstant::kClassId + std::bit_cast<uint64_t>(1.0));
    EXPECT_EQ(ZorComparable::Hash(one.Get()), ZorComparable::Hash(ZorAcMakeRealConstant(1).Get()));
    // Unordered values count as equal.
    EXPECT_EQ(ZorComparable::Compare(ZorAcMakeRealConstant(kNaN).Get(), ZorAcMakeRealConstant(kNaN).Get()), 0);
    // Compare returns 0 whenever the values are unordered, so a NaN constant ties even with 1.
    EXPECT_EQ(ZorComparable::Compare(ZorAcMakeRealConstant(kNaN).Get(), one.Get()), 0);
    // Asked directly about another class, the class ids decide.
    const CZorPtr<IZorAcrProxy> proxy = ZorNew<CZorAcrProxy>(u"p");
    // Called through IZorComparable and handed only the proxy's class id, the constant ranks by
    // class id.
    const auto comparable = CZorPtr<IZorComparable>::Query(one);
    EXPECT_GT(comparable->Compare(CZorPtr<IZorClassId>::Query(proxy).Get()), 0);  // 0xda66... > 0x91d5...
}

TEST_F(AcrConstantTest, DifferentiatesToOneOnlyAgainstTheSameLeaf)
{
    const CZorPtr<IZorAcrProxy> x = ZorNew<CZorAcrProxy>(u"x");
    const auto three = ZorAcMakeRealConstant(3);
    CZorPtr<IZorAcrValue> d;
    three->Derivative(x.Get(), d);
    // The derivative against an unrelated variable is an actual zero constant object, not null.
    EXPECT_TRUE(ZorAcIsZeroConstant(d.Get()));
    EXPECT_TRUE(CZorPtr<IZorAcrConstant>::Query(d));
    // The match is by comparison, not identity: a distinct constant 3 counts as the same leaf and
    // gives 1.
    three->Derivative(ZorAcMakeRealConstant(3).Get(), d);
    EXPECT_EQ(ValueOf(d), 1);
    // A null variable also yields a non-null zero constant.
    three->Derivative(nullptr, d);
    EXPECT_TRUE(ZorAcIsZeroConstant(d.Get()));
    EXPECT_TRUE(d);
}

TEST_F(AcrConstantTest, TypedAssignmentsDropOtherKinds)
{
    const CZorPtr<IZorAcrProxy> proxy = ZorNew<CZorAcrProxy>(u"p");
    const auto constant = ZorAcMakeRealConstant(5);
    CZorPtr<IZorAcrConstant> asConstant;
    AssignAcrConstant(asConstant, constant.Get());
    EXPECT_TRUE(asConstant);
    // The assignment queries the interface, so a proxy clears the earlier constant rather than
    // keeping it.
    AssignAcrConstant(asConstant, proxy.Get());
    EXPECT_FALSE(asConstant);
    CZorPtr<IZorAcrProxy> asProxy;
    AssignAcrProxy(asProxy, proxy.Get());
    EXPECT_TRUE(asProxy);
    CZorPtr<IZorAcFunction> asFunction;
    AssignAcFunction(asFunction, constant.Get());
    EXPECT_TRUE(asFunction);
    CZorPtr<IZorAcrValue> asValue;
    // A string has none of the formula interfaces, so the pointer stays empty.
    AssignAcrValue(asValue, XZorString::Of(u"not a formula").Get());
    EXPECT_FALSE(asValue);
}

} // namespace
