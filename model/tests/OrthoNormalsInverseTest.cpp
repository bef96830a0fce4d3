/*
 * Tests the inverse bases, vectors whose coordinates are the linear or periodic orthonormal
 * functions evaluated at a placeholder's current value over an interval. Also tests the generic
 * CQmcxBasisInverse, which a derivative yields or Create builds from an array of reals. Make
 * passes the interval as start kA and length kB and keeps Create's code with its basis. At sets
 * the placeholder and evaluates into a block as long as the dimension.
 */
#include "model/OrthoNormals/BasisInverse.h"
#include "model/tests/OrthoNormalsTestSupport.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using namespace qm_orthonormals_test;

constexpr double kA = 2;
constexpr double kB = 4;

template <class Inverse>
struct Made {
    // 0 on success; on failure basis stays null.
    uint32_t code;
    CZorPtr<IQmcxBasisInverse> basis;
};

// The inverse basis over the placeholder x and the interval from 2 to 6.
template <class Inverse>
Made<Inverse> Make(uint64_t n, IZorAcrProxy* x)
{
    Made<Inverse> made;
    made.code = Inverse::Create(n, x, ZorAcMakeRealConstant(kA).Get(), ZorAcMakeRealConstant(kB).Get(), made.basis);
    return made;
}

std::vector<double> At(IZorAcVector* vector, IZorAcrProxy* x, double value)
{
    // The value is set first, so the block holds the basis at that point.
    x->SetValue(value);
    const auto block = Block(vector->Dimension());
    ZorAcEvaluationContext context;
    vector->Evaluate(block.Get(), context);
    EXPECT_FALSE(context.Failed());
    return Values(block.Get());
}

TEST(BasisInverseTest, PolynomialValuesAtTheEnds)
{
    const auto x = Proxy(u"x");
    const auto made = Make<CQmcxBasisLinInverse>(3, x.Get());
    ASSERT_EQ(made.code, 0u);
    ASSERT_TRUE(made.basis);
    EXPECT_EQ(CZorPtr<IZorAcFunction>::Query(made.basis)->ValueType(), 0u);
    // At the end x = 6 the linear functions are 1, sqrt 3 and sqrt 5; at x = 2 the middle one
    // changes sign. The first is compared exactly with its rounded value.
    const auto end = At(made.basis.Get(), x.Get(), kA + kB);
    EXPECT_EQ(end[0], 1.0000000000000002);
    EXPECT_NEAR(end[1], std::sqrt(3.0), 1e-14);
    EXPECT_NEAR(end[2], std::sqrt(5.0), 1e-14);
    const auto start = At(made.basis.Get(), x.Get(), kA);
    EXPECT_EQ(start[0], 1.0000000000000002);
    EXPECT_NEAR(start[1], -std::sqrt(3.0), 1e-14);
    EXPECT_NEAR(start[2], std::sqrt(5.0), 1e-14);

    // A shorter block gets only its entries; a longer one keeps the rest.
    const auto shorter = Block(2);
    const auto longer = Block(5);
    ZorAcEvaluationContext context;
    made.basis->Evaluate(shorter.Get(), context);
    made.basis->Evaluate(longer.Get(), context);
    EXPECT_NEAR(shorter->Get(1), -std::sqrt(3.0), 1e-14);
    // Entries past the dimension keep the 7 that Block starts them with.
    EXPECT_EQ(longer->Get(3), 7.0);
    EXPECT_EQ(longer->Get(4), 7.0);
}

TEST(BasisInverseTest, DimensionLimits)
{
    const auto x = Proxy(u"x");
    const auto lin4 = Make<CQmcxBasisLinInverse>(4, x.Get());
    // The linear inverse stops at 3 functions and the periodic at 1000000. Past either, Create
    // returns 0x4003 and no basis.
    EXPECT_EQ(lin4.code, 0x4003u);
    EXPECT_FALSE(lin4.basis);
    const auto huge = Make<CQmcxBasisLinInverse>(UINT64_MAX, x.Get());
    EXPECT_EQ(huge.code, 0x4003u);
    const auto over = Make<CQmcxBasisPeriodicInverse>(1000001, x.Get());
    EXPECT_EQ(over.code, 0x4003u);
    EXPECT_FALSE(over.basis);
    const auto million = Make<CQmcxBasisPeriodicInverse>(1000000, x.Get());
    EXPECT_EQ(million.code, 0u);
    ASSERT_TRUE(million.basis);
    EXPECT_EQ(million.basis->Dimension(), 1000000u);
}

TEST(BasisInverseTest, PeriodicElements)
{
    const auto x = Proxy(u"x");
    const auto made = Make<CQmcxBasisPeriodicInverse>(4, x.Get());
    ASSERT_TRUE(made.basis);
    const double a = 1 / std::sqrt(std::numbers::pi);
    // x = 2 maps to t = -1 and t grows by 2 pi across the interval. The functions are 1 / sqrt(2
    // pi), then sin t, cos t and sin 2t, each divided by sqrt pi.
    const auto start = At(made.basis.Get(), x.Get(), kA);
    ASSERT_EQ(start.size(), 4u);
    EXPECT_NEAR(start[0], 1 / std::sqrt(2 * std::numbers::pi), 1e-15);
    EXPECT_NEAR(start[1], a * std::sin(-1.0), 1e-15);
    EXPECT_NEAR(start[2], a * std::cos(-1.0), 1e-15);
    EXPECT_NEAR(start[3], a * std::sin(-2.0), 1e-15);
    // Halfway t = pi - 1.
    const auto middle = At(made.basis.Get(), x.Get(), kA + kB / 2);
    EXPECT_NEAR(middle[3], a * std::sin(2 * (std::numbers::pi - 1)), 1e-14);
}

TEST(BasisInverseTest, EmptyBasis)
{
    const auto x = Proxy(u"x");
    const auto made = Make<CQmcxBasisPeriodicInverse>(0, x.Get());
    ASSERT_TRUE(made.basis);
    EXPECT_EQ(made.basis->Dimension(), 0u);
    CZorPtr<IZorAcVector> d;
    // An empty basis has no derivative, and a coordinate past its dimension is the zero constant.
    made.basis->Derivative(x.Get(), d);
    EXPECT_FALSE(d);
    CZorPtr<IZorAcrValue> coordinate;
    const ZorTraceCapture traces;  // a coordinate beyond the dimension is traced
    made.basis->Coordinate(0, coordinate);
    EXPECT_TRUE(coordinate && ZorAcIsZeroConstant(coordinate.Get()));
}

TEST(BasisInverseTest, DerivativeIsAGenericBasis)
{
    const auto x = Proxy(u"x");
    const auto made = Make<CQmcxBasisLinInverse>(3, x.Get());
    CZorPtr<IZorAcVector> d;
    made.basis->Derivative(Proxy(u"y").Get(), d);
    EXPECT_FALSE(d);
    made.basis->Derivative(x.Get(), d);
    // d/dx of the linear basis is a generic inverse basis; its first coordinate, the derivative of
    // a constant, is zero.
    const auto generic = CZorPtr<IQmcxBasisInverse>::Query(d);
    ASSERT_TRUE(generic);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(generic)->GetClassId(), CQmcxBasisInverse::kClassId);
    CZorPtr<IZorAcrValue> element;
    generic->Coordinate(0, element);
    EXPECT_TRUE(element && ZorAcIsZeroConstant(element.Get()));
    // x = 3 maps to t = -0.5, and d/dx of sqrt 3 t is sqrt 3 * 2 / kB. The last element depends on
    // x, so it differs at x = 5.
    const auto at = At(generic.Get(), x.Get(), kA + 1);
    EXPECT_NEAR(at[1], 2 * std::sqrt(3.0) / kB, 1e-14);
    // d/dx of sqrt(5)/2 (3 t^2 - 1) = 3 sqrt(5) t * 2 / B, with t = -0.5 here.
    EXPECT_NEAR(at[2], 3 * std::sqrt(5.0) * -0.5 * 2 / kB, 1e-14);
    EXPECT_NE(At(generic.Get(), x.Get(), kA + 3)[2], at[2]);
}

TEST(BasisInverseTest, GenericCreate)
{
    XZorArray::Builder b;
    XZorArray::NewSized(b, 2);
    CZorPtr<IZorArray> absent;
    XZorArray::Freeze(b, absent);
    CZorPtr<IQmcxBasisInverse> out;
    // Two absent elements give code 0 yet no basis; an element that is not real gives
    // kArgumentType.
    EXPECT_EQ(CQmcxBasisInverse::Create(absent.Get(), out), 0u);
    EXPECT_FALSE(out);

    XZorArray::NewSized(b, 2);
    b->Set(0, ZorAcMakeRealConstant(1).Get());
    b->Set(1, MakeStringConstant(u"s").Get());
    CZorPtr<IZorArray> mixed;
    XZorArray::Freeze(b, mixed);
    const ZorTraceCapture traces;  // the element that is not real is traced
    EXPECT_EQ(CQmcxBasisInverse::Create(mixed.Get(), out), ZorAccErrorCode::kArgumentType);
    EXPECT_FALSE(out);
}

TEST(BasisInverseTest, MembersCompareAndRebuild)
{
    const auto x = Proxy(u"x");
    const auto made = Make<CQmcxBasisPeriodicInverse>(5, x.Get());
    const auto members = CZorPtr<IZorAcClass>::Query(made.basis);
    ASSERT_TRUE(members);
    CZorPtr<IZorAcOperator> member;
    ASSERT_EQ(members->GetMember(XZorString::Of(u"Dimension").Get(), member), 0u);
    EXPECT_EQ(CZorPtr<IZorAcrConstant>::Query(member)->Value(), 5.0);
    ASSERT_EQ(members->GetMember(XZorString::Of(u"Coordinate").Get(), member), 0u);
    EXPECT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(member));
    // Member names match case-sensitively.
    EXPECT_EQ(members->GetMember(XZorString::Of(u"dimension").Get(), member), ZorAccErrorCode::kUnknownMember);
    CZorPtr<IZorString> text;
    members->GetClassText(text);
    EXPECT_EQ(XZorString::View(text.Get()), u"Class.BasisPeriodicInverse");

    const auto same = Make<CQmcxBasisPeriodicInverse>(5, x.Get());
    EXPECT_EQ(ZorComparable::Compare(made.basis.Get(), same.basis.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(made.basis.Get()), ZorComparable::Hash(same.basis.Get()));
    // Dimension orders the bases: 5 compares greater than 4.
    EXPECT_GT(ZorComparable::Compare(made.basis.Get(), Make<CQmcxBasisPeriodicInverse>(4, x.Get()).basis.Get()), 0);
    CZorPtr<IZorArray> operands;
    made.basis->Operands(operands);
    CZorPtr<IZorAcFunction> rebuilt;
    made.basis->Rebuild(operands.Get(), rebuilt);
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), made.basis.Get()), 0);
}

} // namespace
