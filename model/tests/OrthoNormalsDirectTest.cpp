/*
 * Tests the projection of a function of a placeholder onto an orthonormal basis.
 * XQmcxOnBasisImage::Compute samples the function at points across the basis interval and writes
 * the coordinates into a block. CQmcxBasisLinDirect and CQmcxBasisPeriodicDirect wrap that
 * projection as vector functions with a point count, a clamped dimension, a cost, derivatives,
 * members, comparison and rebuilding. CSampler serves as the sampled function: it answers 1 at
 * each sample, records the placeholder's value there and can fail at a chosen sample. That shows
 * how many points were taken, where, and what a failure leaves behind.
 */
#include "model/OrthoNormals/BasisDirect.h"
#include "model/OrthoNormals/OnBasisImage.h"
#include "model/tests/OrthoNormalsTestSupport.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockBuilders.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrProduct/AcrProduct.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSin/AcrSin.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrValueList.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrSum/AcrSum.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorCoordinate/AcVectorCoordinate.h"
#include "math/ac/Optimization/AcOptimization.h"
#include "math/ac/Optimization/AcOptimizationParams.h"
#include "numerics/Algebra/Functions/OnBasisLin.h"
#include "numerics/Algebra/Functions/OnBasisSin.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace qm_orthonormals_test;

// A function of a placeholder that records where it was sampled and can
// fail at a chosen sample.
class CSampler final : public CZorAcFunction<IZorAcrValue> {
public:
    // failAt counts samples already taken; -1 never matches, so such a sampler never fails.
    CSampler(IZorAcrProxy* variable, int failAt) : variable_(variable), failAt_(failAt) { SetStructure(0x5a, 1); }
    uint64_t GetClassId() override { return 0x5a3b1e5; }
    uint64_t ValueType() override { return ZorAcValueType::kReal; }
    double Evaluate(ZorAcEvaluationContext& context) override
    {
        // Fails before sampling once failAt samples are recorded, with the site the failure rows
        // expect, and contributes 0.
        if (static_cast<int>(samples.size()) == failAt_) {
            context.Fail(0x5a1, 0x4001, u"Sampler");
            return 0;
        }
        const double x = variable_->Evaluate(context);
        samples.push_back(x);
        // Each successful sample answers 1, so the projection is that of the constant one.
        return 1;
    }
    void Derivative(IZorAcrValue*, CZorPtr<IZorAcrValue>& out) override { out = ZorAcMakeZeroConstant(); }

    std::vector<double> samples;

protected:
    // Any two samplers compare equal.
    int64_t CompareSameClass(CZorObject&) override { return 0; }

private:
    ~CSampler() override = default;
    CZorPtr<IZorAcrProxy> variable_;
    int failAt_;
};

CZorPtr<IZorLabOnBasis> Lin(uint64_t n)
{
    // n functions of the linear basis over the interval from -1 to 1.
    return CZorPtr<IZorLabOnBasis>(ZorNew<CZorLabOnBasisLin>(n, -1.0, 1.0).Get());
}

uint64_t SiteOf(const ZorAcEvaluationContext& context)
{
    // Answers 0 when the context holds no error or its error carries no site.
    const auto ex = CZorPtr<IZorRcEx>::Query(context.Error());
    return ex ? ex->GetSiteId() : 0;
}

TEST(OnBasisImageTest, NoCoordinatesEvaluateNothingEvenWithoutAPlaceholder)
{
    const auto t = Proxy();
    const auto sampler = ZorNew<CSampler>(t.Get(), -1);
    const auto block = Block(0);
    ZorAcEvaluationContext context;
    // With a block of length 0 nothing is sampled, even though the variable passed is a constant,
    // not a placeholder.
    XQmcxOnBasisImage::Compute(Lin(3).Get(), 100, sampler.Get(), ZorAcMakeRealConstant(2).Get(), block.Get(),
                               context);
    EXPECT_FALSE(context.Failed());
    EXPECT_TRUE(sampler->samples.empty());
}

TEST(OnBasisImageTest, SamplesAtLeastOneMorePointThanCoordinates)
{
    const auto t = Proxy();
    const auto sampler = ZorNew<CSampler>(t.Get(), -1);
    CZorPtr<IZorLabOnBasis> basis(ZorNew<CZorLabOnBasisLin>(3, 2.0, 5.0).Get());
    const auto block = Block(3);
    ZorAcEvaluationContext context;
    // A requested count of 0 is raised to one more than the 3 coordinates: 4 points spaced (5 - 2)
    // / 3 = 1 apart, both ends included.
    XQmcxOnBasisImage::Compute(basis.Get(), 0, sampler.Get(), t.Get(), block.Get(), context);
    ASSERT_FALSE(context.Failed());
    ASSERT_EQ(sampler->samples.size(), 4u);
    EXPECT_DOUBLE_EQ(sampler->samples[0], 2.0);
    EXPECT_DOUBLE_EQ(sampler->samples[1], 3.0);
    EXPECT_DOUBLE_EQ(sampler->samples[2], 4.0);
    EXPECT_DOUBLE_EQ(sampler->samples[3], 5.0);
    // f = 1 on [2, 5]: coordinate 0 is sqrt(2/3) * 3 * phi_0 = sqrt(2/3) * 3 / sqrt(3).
    EXPECT_NEAR(block->Get(0), std::sqrt(2.0 / 3.0) * 3 / std::sqrt(3.0), 1e-12);
}

TEST(OnBasisImageTest, FailuresLeaveZerosAndTheirCode)
{
    const auto t = Proxy();
    const ZorTraceCapture traces;  // the refused blocks and variables are traced
    struct Row {
        uint64_t basisCount;
        uint64_t blockCount;
        bool placeholder;
        int failAt;
        uint64_t site;
    };
    // A sampler failing at its first sample reports its own site. A block of 11 against a basis of
    // 10 reports a site of the projection, and so does a variable that is the sampler rather than
    // a placeholder. Every failure leaves the whole block at 0.
    for (const Row& row : {Row{3, 3, true, 0, 0x5a1}, Row{10, 11, true, -1, 0x9a9013056f179573},
                           Row{3, 3, false, -1, 0x66756a036978d2e8}}) {
        const auto sampler = ZorNew<CSampler>(t.Get(), row.failAt);
        const auto block = Block(row.blockCount);
        ZorAcEvaluationContext context;
        IZorAcrValue* variable = row.placeholder ? static_cast<IZorAcrValue*>(t.Get()) : sampler.Get();
        XQmcxOnBasisImage::Compute(Lin(row.basisCount).Get(), 100, sampler.Get(), variable, block.Get(), context);
        EXPECT_EQ(SiteOf(context), row.site);
        EXPECT_EQ(Values(block.Get()), std::vector<double>(row.blockCount, 0.0));
    }
    // Repeats the longer-block refusal with the placeholder as the function; TakeError moves the
    // error out so its codes can be read.
    const auto ex = [&] {
        const auto block = Block(11);
        ZorAcEvaluationContext context;
        XQmcxOnBasisImage::Compute(Lin(10).Get(), 100, t.Get(), t.Get(), block.Get(), context);
        return CZorPtr<IZorRcEx>::Query(context.TakeError());
    }();
    ASSERT_TRUE(ex);
    EXPECT_EQ(ex->GetExtCode(), 0x4003u);
    EXPECT_EQ(ex->GetErrorId(), 0x1cb16bc467d7f456u);
}

TEST(OnBasisImageTest, MoreThanSixteenCoordinatesProjectAsFewerDo)
{
    const auto t = Proxy();
    // The 16 and 17 coordinate projections share one context and must agree exactly on their first
    // 16 coordinates.
    CZorPtr<IZorLabOnBasis> basis(ZorNew<CZorLabOnBasisSin>(17, -M_PI, M_PI).Get());
    const auto sixteen = Block(16);
    const auto seventeen = Block(17);
    ZorAcEvaluationContext context;
    XQmcxOnBasisImage::Compute(basis.Get(), 100, t.Get(), t.Get(), sixteen.Get(), context);
    XQmcxOnBasisImage::Compute(basis.Get(), 100, t.Get(), t.Get(), seventeen.Get(), context);
    ASSERT_FALSE(context.Failed());
    for (uint64_t j = 0; j < 16; ++j)
        EXPECT_EQ(seventeen->Get(j), sixteen->Get(j)) << j;
    EXPECT_NE(seventeen->Get(16), 0.0);
}

TEST(BasisDirectTest, PointCount)
{
    struct Row {
        uint64_t dimension;
        double accuracy;
        uint64_t points;
    };
    const ZorTraceCapture traces;  // the counts held at the maximum are traced
    // A zero or negative accuracy gives the default 100 points. A positive one scales the count:
    // 0.01 gives 250 and 0.25 gives 50 at dimension 5. A fine accuracy or a huge dimension is held
    // at 1000000.
    for (const Row& row : {Row{5, 0, 100}, Row{5, -1, 100}, Row{5, 0.01, 250}, Row{5, 0.25, 50},
                           Row{10, 1e-10, 1000000}, Row{UINT64_MAX, 0.01, 1000000}, Row{3, 1e-300, 1000000}})
        EXPECT_EQ(QmcxBasisPointCount(row.dimension, row.accuracy), row.points) << row.dimension << " " << row.accuracy;
}

TEST(BasisDirectTest, ClampsDimensionButCostsWhatWasAsked)
{
    const auto t = Proxy();
    const auto one = ZorAcMakeRealConstant(1);
    // The clamped dimension, the point count held at its maximum, a function
    // without the bound variable and the missing variable are all traced.
    const ZorTraceCapture traces;
    // 12 is clamped to 10 linear functions, but the cost still uses the asked n = 12 with 100
    // default points: points * (function cost + 6.5 n^2 + 7.5 n + 8.5) + 2 n + 10. With n = 10 and
    // accuracy 1e-10 the points are the maximum 1e6, giving the 650, 75 and 20 below.
    const auto lin = CQmcxBasisLinDirect::Create(12, one.Get(), t.Get(), 0);
    ASSERT_TRUE(lin);
    EXPECT_EQ(lin->Dimension(), 10u);
    EXPECT_DOUBLE_EQ(lin->Cost(), 100 * (one->Cost() + 6.5 * 144 + 7.5 * 12 + 8.5) + 24 + 10);
    const auto fine = CQmcxBasisLinDirect::Create(10, one.Get(), t.Get(), 1e-10);
    EXPECT_DOUBLE_EQ(fine->Cost(), 1e6 * (one->Cost() + 650 + 75 + 8.5) + 20 + 10);
    // The periodic basis is clamped to 100. A dimension of 0, a null function or a null variable
    // gives no basis.
    EXPECT_EQ(CQmcxBasisPeriodicDirect::Create(UINT64_MAX, one.Get(), t.Get(), 0)->Dimension(), 100u);
    EXPECT_FALSE(CQmcxBasisLinDirect::Create(0, one.Get(), t.Get(), 0));
    EXPECT_FALSE(CQmcxBasisLinDirect::Create(3, nullptr, t.Get(), 0));
    EXPECT_FALSE(CQmcxBasisLinDirect::Create(3, one.Get(), nullptr, 0));
}

TEST(BasisDirectTest, ProjectsTheConstantOneOntoTheFirstPolynomial)
{
    const auto t = Proxy();
    // A constant does not contain the bound variable, and the longer block is
    // refused: both are traced.
    const ZorTraceCapture traces;
    const auto basis = CQmcxBasisLinDirect::Create(3, ZorAcMakeRealConstant(1).Get(), t.Get(), 0);
    const auto block = Block(3);
    ZorAcEvaluationContext context;
    // The constant one lands on the first polynomial; the third coordinate is checked only to
    // 1e-3.
    basis->Evaluate(block.Get(), context);
    ASSERT_FALSE(context.Failed());
    EXPECT_NEAR(block->Get(0), 1, 1e-12);
    EXPECT_NEAR(block->Get(1), 0, 1e-12);
    EXPECT_NEAR(block->Get(2), 0, 1e-3);

    // A block longer than the basis is refused rather than padded.
    const auto longer = Block(11);
    // The context is reused, and this refusal sets the same site as the longer block in the
    // failure rows.
    CQmcxBasisLinDirect::Create(10, t.Get(), t.Get(), 0)->Evaluate(longer.Get(), context);
    EXPECT_EQ(SiteOf(context), 0x9a9013056f179573u);
}

TEST(BasisDirectTest, PeriodicProjectionOfASine)
{
    // sin(u) on [-pi, pi] is sqrt(pi) times the second periodic function.
    const auto t = Proxy();
    const auto basis = CQmcxBasisPeriodicDirect::Create(3, t.Get(), t.Get(), 0);
    const auto block = Block(3);
    ZorAcEvaluationContext context;
    basis->Evaluate(block.Get(), context);
    ASSERT_FALSE(context.Failed());
    // The integral of u sin(u) / sqrt(pi) is 2 sqrt(pi), scaled by 1/sqrt(pi) and 1/sqrt(2 pi).
    EXPECT_NEAR(block->Get(0), 0, 1e-12);
    EXPECT_NEAR(block->Get(1), 2 / std::sqrt(2 * M_PI), 1e-2);
    EXPECT_NEAR(block->Get(2), 0, 1e-12);
}

TEST(BasisDirectTest, DerivativeMembersAndBoundVariables)
{
    const auto t = Proxy();
    const auto x = Proxy(u"x");
    CZorPtr<IZorAcrValue> xt;
    // f = x * t with t bound, so x is a free variable of the basis and y is not.
    MakeProduct(x.Get(), t.Get(), xt);
    const auto basis = CQmcxBasisLinDirect::Create(3, xt.Get(), t.Get(), 0);

    CZorPtr<IZorAcVector> d;
    // A variable that f does not contain gives no derivative at all, not a zero vector.
    basis->Derivative(Proxy(u"y").Get(), d);
    EXPECT_FALSE(d);
    // d/dx of x * t is t, so the derivative is the basis of t itself, still bound over t.
    basis->Derivative(x.Get(), d);
    ASSERT_TRUE(d);
    const auto expected = CQmcxBasisLinDirect::Create(3, t.Get(), t.Get(), 0);
    EXPECT_EQ(ZorComparable::Compare(d.Get(), expected.Get()), 0);
    CZorPtr<IZorArray> bound;
    d->BoundVariables(bound);
    ASSERT_TRUE(bound && bound->GetCount() == 1);
    EXPECT_EQ(ZorArrayGetAs<IZorAcrProxy>(bound.Get(), 0).Get(), t.Get());

    const auto members = CZorPtr<IZorAcClass>::Query(basis);
    CZorPtr<IZorAcOperator> member;
    // GetMember answers 0 on success. Dimension is the constant 3, Coordinate is a procedure
    // pointer, and another name such as Size gives kUnknownMember.
    ASSERT_EQ(members->GetMember(XZorString::Of(u"Dimension").Get(), member), 0u);
    const auto dimension = CZorPtr<IZorAcrConstant>::Query(member);
    ASSERT_TRUE(dimension);
    EXPECT_EQ(dimension->Value(), 3.0);
    EXPECT_TRUE(CZorPtr<IZorAcProcedurePointer>::Query(
        [&] { (void)members->GetMember(XZorString::Of(u"Coordinate").Get(), member); return member; }()));
    EXPECT_EQ(members->GetMember(XZorString::Of(u"Size").Get(), member), ZorAccErrorCode::kUnknownMember);
}

TEST(BasisDirectTest, ComparesAndRebuildsOverAnyPlaceholder)
{
    const auto t1 = Proxy();
    const auto t2 = Proxy();
    const auto a = CQmcxBasisLinDirect::Create(3, t1.Get(), t1.Get(), 0);
    const auto b = CQmcxBasisLinDirect::Create(3, t2.Get(), t2.Get(), 0);
    // The bound placeholder enters neither comparison nor hash, so bases over t1 and t2 are equal.
    // A different dimension or basis kind is not.
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get()));
    EXPECT_NE(ZorComparable::Compare(a.Get(), CQmcxBasisLinDirect::Create(4, t1.Get(), t1.Get(), 0).Get()), 0);
    EXPECT_NE(ZorComparable::Compare(a.Get(), CQmcxBasisPeriodicDirect::Create(3, t1.Get(), t1.Get(), 0).Get()), 0);

    CZorPtr<IZorArray> operands;
    a->Operands(operands);
    CZorPtr<IZorAcFunction> rebuilt;
    // Operands then Rebuild give a vector equal to a that also evaluates to the same block.
    a->Rebuild(operands.Get(), rebuilt);
    const auto vector = CZorPtr<IZorAcVector>::Query(rebuilt);
    ASSERT_TRUE(vector);
    EXPECT_EQ(ZorComparable::Compare(vector.Get(), a.Get()), 0);
    const auto original = Block(3);
    const auto copy = Block(3);
    ZorAcEvaluationContext context;
    a->Evaluate(original.Get(), context);
    vector->Evaluate(copy.Get(), context);
    ASSERT_FALSE(context.Failed());
    EXPECT_EQ(Values(copy.Get()), Values(original.Get()));
    EXPECT_NEAR(original->Get(1), 1 / std::sqrt(3.0), 1e-3);
}

TEST(BasisDirectTest, OptimizerKeepsWhatDependsOnThePlaceholderInside)
{
    // f = E + E * E with E = sin(sin(...sin(T))) costing more than the
    // register threshold: hoisting E out of the projection would project
    // one value of it.
    const auto t = Proxy();
    CZorPtr<IZorAcrValue> e(t.Get());
    // Keeps wrapping sin around the placeholder until E is costly enough for the optimizer to want
    // it in a register.
    while (e->Cost() <= 2 * kZorAcStdCostThreshold) {
        CZorPtr<IZorAcrValue> next;
        MakeSin(e.Get(), next);
        e = next;
    }
    CZorPtr<IZorAcrValue> square;
    MakeProduct(e.Get(), e.Get(), square);
    CZorPtr<IZorAcrValue> f;
    MakeSum(e.Get(), square.Get(), f);
    const auto basis = CQmcxBasisLinDirect::Create(3, f.Get(), t.Get(), 0);
    CZorPtr<IZorAcrValue> c0;
    CZorPtr<IZorAcrValue> c1;
    MakeVectorCoordinate(basis.Get(), 0, c0);
    MakeVectorCoordinate(basis.Get(), 1, c1);
    ZorAcEvaluationContext context;
    const double before[] = {c0->Evaluate(context), c1->Evaluate(context)};
    ASSERT_FALSE(context.Failed());

    // Each optimized coordinate must evaluate as before, to within 1e-12.
    CZorPtr<IZorArray> optimized;
    (void)OptimizeFunctions(ZorAcOptimizationParams{}, ZorAcrArrayOf({c0.Get(), c1.Get()}).Get(), optimized);
    ASSERT_TRUE(optimized && optimized->GetCount() == 2);
    for (uint64_t i = 0; i < 2; ++i) {
        const auto value = ZorArrayGetAs<IZorAcrValue>(optimized.Get(), i);
        ASSERT_TRUE(value);
        EXPECT_NEAR(value->Evaluate(context), before[i], 1e-12) << i;
    }
    EXPECT_FALSE(context.Failed());
}

} // namespace
