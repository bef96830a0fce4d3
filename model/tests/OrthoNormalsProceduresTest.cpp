/*
 * Drives the orthonormal basis procedures through model text and through their classes directly: a
 * polynomial or periodic basis built from a dimension and an interval, Coordinates that project a
 * procedure onto it, and Function that turns coordinates back into a one-argument procedure. The
 * fixture's Coordinates and Real helpers look up a name the model defines and evaluate it, and
 * IntervalOf reads the polynomial interval back out of the first two coordinates of T's
 * projection. Other tests check how dimensions convert, which argument errors the compiler
 * reports, derivatives through a projection, cost accounting, and that equal projections and
 * factories compare and hash alike.
 */
#include "model/OrthoNormals/BasisFactory.h"
#include "model/OrthoNormals/BasisProcedures.h"
#include "model/OrthoNormals/OnBasisFunction.h"
#include "model/tests/ModelTestSupport.h"
#include "model/tests/OrthoNormalsTestSupport.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorSet/AcVectorSet.h"
#include "model/Optimization/RealVariable.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "testing/AccParseTestSupport.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <initializer_list>
#include <span>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace qm_model_test;
using qm_orthonormals_test::Block;
using qm_orthonormals_test::Values;

// Model test with helpers that evaluate a named value; each records a failed expectation instead
// of aborting when the name is missing or evaluation fails.
class OrthoNormalsProceduresTest : public ModelTest {
protected:
    // Evaluates the vector named name into a block prefilled with 7 and returns its entries. A
    // name that is not a vector gives an empty result, so a caller's size check or IntervalOf's
    // at() then fails.
    std::vector<double> Coordinates(IQmcxInterface* model, std::u16string_view name)
    {
        const auto vector = CZorPtr<IZorAcVector>::Query(LookUp(model, name));
        EXPECT_TRUE(vector);
        if (!vector)
            return {};
        const auto block = Block(vector->Dimension());
        ZorAcEvaluationContext context;
        vector->Evaluate(block.Get(), context);
        EXPECT_FALSE(context.Failed());
        return Values(block.Get());
    }
    double Real(IQmcxInterface* model, std::u16string_view name)
    {
        const auto real = CZorPtr<IZorAcrValue>::Query(LookUp(model, name));
        EXPECT_TRUE(real);
        ZorAcEvaluationContext context;
        // A name that is not a real gives 0 with a failed expectation rather than a null
        // dereference.
        const double value = real ? real->Evaluate(context) : 0;
        EXPECT_FALSE(context.Failed());
        return value;
    }
};

// The start A and width B of a polynomial projection of T, read back from
// its coordinates: c0 = A + B/2 and c1 = B / (2 sqrt(3)).
struct Interval {
    double start;
    double width;
};
// Inverts the two formulas above: width = 2 sqrt(3) c1, start = c0 - width / 2. For X1 1 and X2 3,
// c0 is 2 and c1 is 1 / sqrt(3), giving width 2 and start 1. at() throws if fewer than two
// coordinates are passed.
Interval IntervalOf(const std::vector<double>& c)
{
    const double width = 2 * std::sqrt(3.0) * c.at(1);
    return {c.at(0) - width / 2, width};
}

TEST_F(OrthoNormalsProceduresTest, ArgumentsGiveTheIntervalAndDimension)
{
    // Each row gives the arguments and the start, width and coordinate count they must produce:
    // 3.9 truncates to 3, a missing X1 is X2 - DX (1 - 0.25 = 0.75), X1 above X2 gives a negative
    // width, and both -5 and 1e300 end at the basis's 10.
    struct Row {
        const char16_t* arguments;
        double start;
        double width;
        uint64_t dimension;
    } rows[] = {
        {u"Dimension: 3.9, X1: 0, X2: 1, DX: 5", 0, 5, 3},
        {u"Dimension: 3, X2: 1, DX: 0.25", 0.75, 0.25, 3},
        {u"Dimension: 2, X1: 1, X2: 3", 1, 2, 2},
        {u"Dimension: 2, X1: 3, X2: 1", 3, -2, 2},
        {u"Dimension: -5, X1: 0, DX: 1", 0, 1, 10},
        {u"Dimension: 1e300, X1: 0, DX: 1", 0, 1, 10},
    };
    // The dimensions above the basis's 10 are clamped with a trace, and the
    // inverse refused above dimension 3 is traced.
    const ZorTraceCapture traces;
    for (const auto& row : rows) {
        SCOPED_TRACE(zor_ac_test::Narrow(row.arguments));
        const auto model = Create(u"b = Orthonormals.PolynomialBasis( " + std::u16string(row.arguments) +
                                  u" ); F(T) = T; c = b.Coordinates( Function: F, Label: \"T\" );");
        ASSERT_TRUE(model);
        const auto c = Coordinates(model.Get(), u"c");
        ASSERT_EQ(c.size(), row.dimension);
        // IntervalOf reads coordinate 1, so a basis with fewer than two functions has no interval
        // to check.
        if (row.dimension < 2)
            continue;
        const auto interval = IntervalOf(c);
        EXPECT_NEAR(interval.start, row.start, 1e-3);
        // The width tolerance scales with |width|, so widths of 0.25 and 5 are held to the same
        // relative accuracy.
        EXPECT_NEAR(interval.width, row.width, 1e-3 * std::abs(row.width));
    }
    // Above dimension 3 the polynomial basis has no inverse: Function gives 0.
    const auto model = Create(u"b = Orthonormals.PolynomialBasis( Dimension: -5, X1: 0, DX: 1 );"
                              u"F(T) = T; c = b.Coordinates( Function: F, Label: \"T\" );"
                              u"g = b.Function( Coordinates: c ); h = g( X: 0.5 );");
    ASSERT_TRUE(model);
    EXPECT_TRUE(ZorAcIsZeroConstant(CZorPtr<IZorAcrValue>::Query(LookUp(model.Get(), u"h")).Get()));
}

TEST_F(OrthoNormalsProceduresTest, DimensionConversion)
{
    // QmcxBasisDimensionOf truncates toward zero, so 3.9 gives 3 and both 0.5 and -0.5 give 0. A
    // value whose truncation is negative, NaN, or at least 2^64 (1e300, 18446744073709551616)
    // gives UINT64_MAX, while 2^53, which a double holds exactly, comes through unchanged.
    struct Row {
        double value;
        uint64_t count;
    } rows[] = {{3.9, 3}, {1, 1}, {0.5, 0}, {-0.5, 0}, {-1, UINT64_MAX}, {-5, UINT64_MAX},
                {NAN, UINT64_MAX}, {1e300, UINT64_MAX}, {18446744073709551616.0, UINT64_MAX},
                {9007199254740992.0, 9007199254740992u}};
    for (const auto& row : rows)
        EXPECT_EQ(QmcxBasisDimensionOf(row.value), row.count) << row.value;
}

TEST_F(OrthoNormalsProceduresTest, Failures)
{
    const std::u16string basis = u"b = Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1 ); F(T) = T;";
    // Each row is a model text, the compiler error it must raise and the name that error carries;
    // the name is empty when only X1 or only X2 bounds the interval. Dimension 0.5 truncates to 0
    // and counts as missing rather than mistyped, Accuracy refuses both a variable and -1, and
    // member and label names are case sensitive (coordinates, x).
    const FailureRow rows[] = {
        {u"b = Orthonormals.PolynomialBasis( Dimension: 0.5, X1: 0, DX: 1 );", ZorAccErrorCode::kMissingArgument,
         u"Dimension"},
        {u"b = Orthonormals.PeriodicBasis( X1: 0, DX: 1 );", ZorAccErrorCode::kMissingArgument, u"Dimension"},
        {u"b = Orthonormals.PolynomialBasis( Dimension: 3, X2: 1 );", ZorAccErrorCode::kMissingArgument, u""},
        {u"b = Orthonormals.PolynomialBasis( Dimension: 3, X1: 1 );", ZorAccErrorCode::kMissingArgument, u""},
        {u"b = Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1, Y: 2 );",
         ZorAccErrorCode::kUnknownArgumentLabel, u"Y"},
        {u"b = Orthonormals.PolynomialBasis( Dimension: \"3\", X1: 0, DX: 1 );", ZorAccErrorCode::kArgumentType,
         u"Dimension"},
        {basis + u"v = Optimization.Variable( Id: \"v\" ); c = b.Coordinates( Function: F, Accuracy: v );",
         ZorAccErrorCode::kArgumentType, u"Accuracy"},
        {basis + u"c = b.Coordinates( Function: F, Accuracy: -1 );", ZorAccErrorCode::kArgumentType, u"Accuracy"},
        {basis + u"c = b.Coordinates( Function: F, Lable: \"T\" );", ZorAccErrorCode::kUnknownArgumentLabel,
         u"Lable"},
        {basis + u"c = b.Coordinates( Label: \"T\" );", ZorAccErrorCode::kMissingArgument, u"Function"},
        {basis + u"c = b.coordinates( Function: F, Label: \"T\" );", ZorAccErrorCode::kUnknownMember,
         u"coordinates"},
        {basis + u"c = b.Function( Label: \"T\" );", ZorAccErrorCode::kMissingArgument, u"Coordinates"},
        {basis + u"c = b.Function( Coordinates: 1 );", ZorAccErrorCode::kArgumentType, u"Coordinates"},
        {basis + u"c = b.Coordinates( F, Label: \"T\" ); g = b.Function( Coordinates: c ); h = g( x: 1 );",
         ZorAccErrorCode::kUnknownArgumentLabel, u"x"},
        {basis + u"c = b.Coordinates( F, Label: \"T\" ); g = b.Function( Coordinates: c ); h = g();",
         ZorAccErrorCode::kMissingArgument, u"X"},
    };
    ExpectFailures(rows);

    // An error inside the projected procedure, found only when it is called,
    // is the projection's error.
    EXPECT_TRUE(Create(u"F(T) = T + Nowhere;"));
    CZorPtr<IZorRc> rc;
    // Flags 0 and an out rc let the test read the failure raised when the projection calls F.
    EXPECT_FALSE(Create(Sources(u"b = Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1 );"
                                u"F(T) = T + Nowhere; c = b.Coordinates( Function: F, Label: \"T\" );")
                            .Get(),
                        0, rc));
    // The failure must name Nowhere, the unresolved name inside F, and not the Coordinates call.
    const auto f = zor_ac_test::Inspect(rc.Get());
    EXPECT_EQ(f.code, 0x3001u);
    EXPECT_EQ(f.name, u"Nowhere");
}

TEST_F(OrthoNormalsProceduresTest, ProjectionIntervals)
{
    // Offset 1 moves the polynomial projection to A + 1 ... A + B + 1.
    auto model = Create(u"b = Orthonormals.PolynomialBasis( Dimension: 3, X1: 2, DX: 4 ); F(T) = T;"
                        u"c = b.Coordinates( Function: F, Label: \"T\", Offset: 1, Accuracy: 0 );");
    ASSERT_TRUE(model);
    // Start 3 and width 4 are X1 2 moved by Offset 1 with DX 4 unchanged; Accuracy 0 is accepted
    // where -1 was refused in Failures.
    const auto moved = IntervalOf(Coordinates(model.Get(), u"c"));
    EXPECT_NEAR(moved.start, 3, 1e-3);
    EXPECT_NEAR(moved.width, 4, 1e-3);

    // A periodic basis from 0 to 2 samples F from 1 - pi to 1 + pi: the
    // constant coordinate of T is its mean 1 over sqrt(pi).
    model = Create(u"b = Orthonormals.PeriodicBasis( Dimension: 3, X1: 0, DX: 2 ); F(T) = T;"
                   u"c = b.Coordinates( F, Label: \"T\" );");
    ASSERT_TRUE(model);
    const auto c = Coordinates(model.Get(), u"c");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c[0], 1 / std::sqrt(std::numbers::pi), 1e-9);
    // The sine coordinate of T - 1 on [-pi, pi] is 2 / sqrt(2 pi).
    EXPECT_NEAR(c[1], 2 / std::sqrt(2 * std::numbers::pi), 1e-2);
}

TEST_F(OrthoNormalsProceduresTest, FunctionsFromCoordinates)
{
    // Coordinates (1, 0, 0) give the first basis function everywhere.
    XZorArray::Builder e;
    // Builds the coordinates (1, 0, 0) as a frozen array of real constants and wraps it as a
    // vector set; a nonzero return from MakeVectorSet stops the test.
    XZorArray::NewSized(e, 3);
    e->Set(0, ZorAcMakeRealConstant(1).Get());
    e->Set(1, ZorAcMakeRealConstant(0).Get());
    e->Set(2, ZorAcMakeRealConstant(0).Get());
    CZorPtr<IZorArray> elements;
    XZorArray::Freeze(e, elements);
    CZorPtr<IZorAcVectorSet> first;
    ASSERT_EQ(MakeVectorSet(elements.Get(), first), 0u);
    const auto zero = ZorAcMakeRealConstant(0);
    const auto width = ZorAcMakeRealConstant(1);
    const CZorPtr<IQmcxBasisFactory> factories[] = {
        CZorPtr<IQmcxBasisFactory>(ZorNew<CQmcxBasisLinFactory>(3, zero.Get(), width.Get()).Get()),
        CZorPtr<IQmcxBasisFactory>(ZorNew<CQmcxBasisPeriodicFactory>(3, zero.Get(), width.Get()).Get())};
    // Both factories cover 0 to 1 with three functions, so the first polynomial function is 1,
    // here off by one rounding step, and the first periodic one is 1 / sqrt(2 pi); each is checked
    // at X 0.1 and 0.7.
    const double expected[] = {1.0000000000000002, 1 / std::sqrt(2 * std::numbers::pi)};
    for (int k = 0; k < 2; ++k) {
        const auto g = CQmcxProcedureOnBasisFunction::Create(factories[k].Get(), first.Get(), nullptr);
        for (double x : {0.1, 0.7}) {
            CZorPtr<IZorAcOperator> result;
            // Call returns a failure object, so false means success and result holds the value,
            // which must be a real.
            ASSERT_FALSE(g->Call(Arguments({{u"X", ZorAcMakeRealConstant(x).Get()}}).Get(), result));
            const auto real = CZorPtr<IZorAcrValue>::Query(result);
            ASSERT_TRUE(real);
            ZorAcEvaluationContext context;
            EXPECT_NEAR(real->Evaluate(context), expected[k], 1e-15);
        }
    }

    // The way there and back keeps a polynomial of degree 2.
    const auto model = Create(u"p = Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1 );"
                              u"Quadratic(T) = 1 + T * (2 - 3 * T);"
                              u"c = p.Coordinates( Quadratic, Label: \"T\" ); back = p.Function( c, Label: \"Y\" );"
                              u"r = back( Y: 0.25 ); s = back( 0.8 );");
    ASSERT_TRUE(model);
    // Quadratic is 1 + 2T - 3T^2, so 1.3125 at 0.25 and 0.68 at 0.8. back takes its argument label
    // from Label: Y, and s passes 0.8 positionally.
    EXPECT_NEAR(Real(model.Get(), u"r"), 1 + 0.25 * (2 - 0.75), 1e-3);
    EXPECT_NEAR(Real(model.Get(), u"s"), 1 + 0.8 * (2 - 2.4), 1e-3);
}

TEST_F(OrthoNormalsProceduresTest, FewerCoordinatesUseFewerFunctions)
{
    const auto x = qm_orthonormals_test::Proxy(u"x");
    CZorPtr<IQmcxBasisInverse> inverse;
    // The inverse reads the proxy x over 0 to 1 with three functions; two and three are direct
    // bases of two and three coordinates over the proxy T.
    ASSERT_EQ(CQmcxBasisLinInverse::Create(3, x.Get(), ZorAcMakeRealConstant(0).Get(),
                                           ZorAcMakeRealConstant(1).Get(), inverse),
              0u);
    // Coordinates (1, 1) and (1, 1, 0) give the same function; (1, 1, 1) does not.
    const auto t = qm_orthonormals_test::Proxy();
    const auto two = CQmcxBasisLinDirect::Create(2, t.Get(), t.Get(), 0);
    const auto three = CQmcxBasisLinDirect::Create(3, t.Get(), t.Get(), 0);
    const auto f2 = CQmcxOnBasisFunction::Create(inverse.Get(), two.Get());
    const auto f3 = CQmcxOnBasisFunction::Create(inverse.Get(), three.Get());
    // x is set before either function is evaluated because both read their argument through the
    // inverse's proxy.
    x->SetValue(0.9);
    ZorAcEvaluationContext context;
    // T's projection has no P2 part, so both sum to the same; the check is
    // that dimension 2 reads only two basis functions without failing.
    EXPECT_NEAR(f2->Evaluate(context), f3->Evaluate(context), 1e-9);
    EXPECT_FALSE(context.Failed());
    // Reads the inverse's coordinate i and returns its cost; e is dereferenced unchecked, so i
    // must be a coordinate the inverse has.
    const auto elementCost = [&](uint64_t i) {
        CZorPtr<IZorAcrValue> e;
        inverse->Coordinate(i, e);
        return e->Cost();
    };
    // f2 costs two's cost, a fixed 15, 7 + 5 for each of its two terms, and the first two inverse
    // coordinates only; the third coordinate is not charged.
    EXPECT_DOUBLE_EQ(f2->Cost(), two->Cost() + 15 + 2 * (7 + 5) + elementCost(0) + elementCost(1));
}

TEST_F(OrthoNormalsProceduresTest, DerivativesFollowTheProductRule)
{
    const auto model = Create(u"p = Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1 );"
                              u"v = Optimization.Variable( Id: \"v\" );"
                              u"F(T) = v * T; c = p.Coordinates( F, Label: \"T\" );"
                              u"g = p.Function( Coordinates: c ); h = g( X: v );");
    ASSERT_TRUE(model);
    const auto h = CZorPtr<IZorAcrValue>::Query(LookUp(model.Get(), u"h"));
    const auto v = CZorPtr<IQmcxRealVariable>::Query(LookUp(model.Get(), u"v"));
    ASSERT_TRUE(h && v);
    // h = v * v up to the trapezoid error, so dh/dv = 2 v.
    v->SetValue(0.6);
    CZorPtr<IZorAcrValue> d;
    h->Derivative(v.Get(), d);
    ASSERT_TRUE(d);
    ZorAcEvaluationContext context;
    // 0.6 squared is 0.36 and 2 times 0.6 is 1.2.
    EXPECT_NEAR(h->Evaluate(context), 0.36, 1e-3);
    EXPECT_NEAR(d->Evaluate(context), 1.2, 1e-3);
    CZorPtr<IZorAcrValue> none;
    // A proxy w that h never reads must give a derivative that is the zero constant itself, not
    // just something that evaluates to 0.
    h->Derivative(qm_orthonormals_test::Proxy(u"w").Get(), none);
    EXPECT_TRUE(ZorAcIsZeroConstant(none.Get()));
}

TEST_F(OrthoNormalsProceduresTest, ProjectionsOfOneFunctionAreOneValue)
{
    const auto model = Create(u"p = Orthonormals.PolynomialBasis( Dimension: 3, X1: 0, DX: 1 ); F(T) = T;"
                              u"c = p.Coordinates( F, Label: \"T\" ); d = p.Coordinates( F, Label: \"T\" );");
    ASSERT_TRUE(model);
    const auto c = LookUp(model.Get(), u"c");
    const auto d = LookUp(model.Get(), u"d");
    // Two Coordinates expressions written alike must compare equal and hash alike.
    EXPECT_EQ(ZorComparable::Compare(c.Get(), d.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(c.Get()), ZorComparable::Hash(d.Get()));

    // Factories compare by dimension and interval and rebuild over the same.
    const auto factory = [](uint64_t n) {
        return CZorPtr<IQmcxBasisFactory>(
            ZorNew<CQmcxBasisLinFactory>(n, ZorAcMakeRealConstant(0).Get(), ZorAcMakeRealConstant(1).Get()).Get());
    };
    const auto a = factory(3);
    const auto b = factory(3);
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));
    // A different dimension alone makes two factories unequal.
    EXPECT_NE(ZorComparable::Compare(a.Get(), factory(4).Get()), 0);
    CZorPtr<IZorArray> operands;
    a->Operands(operands);
    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuilding from the factory's own operands must give a factory equal to the original.
    a->Rebuild(operands.Get(), rebuilt);
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), a.Get()), 0);
}

} // namespace
