#include "math/ac/Functions/AcFunction.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/AcClass.h"
#include "math/ac/Functions/AcValues.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/CompareMemo.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using zor_ac_test::TextOf;

using AcFunctionTest = ZorLeakCheckTest;

// A class that defines nothing but what every class must.
class CBareFunction final : public CZorBaseImpl<CZorObject, IZorAcFunction> {
public:
    double Cost() override { return 2; }
    uint64_t GetClassId() override { return 0x5eed0001; }

private:
    ~CBareFunction() override = default;
};

TEST_F(AcFunctionTest, ClassWithoutOwnSlotsTakesTheDefaults)
{
    const ZorTraceCapture traces;  // the default slots trace that they were called
    const auto bare = ZorNew<CBareFunction>();
    EXPECT_EQ(TextOf(bare.Get()), u"?");
    EXPECT_EQ(bare->ValueType(), ZorAcValueType::kNone);
    CZorPtr<IZorArray> operands;
    bare->Operands(operands);
    EXPECT_FALSE(operands);
    bare->BoundVariables(operands);
    EXPECT_FALSE(operands);

    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, ZorAcMakeZeroConstant().Get());
    CZorPtr<IZorArray> some;
    XZorArray::Freeze(b, some);
    for (IZorArray* given : {static_cast<IZorArray*>(nullptr), some.Get()}) {
        CZorPtr<IZorAcFunction> rebuilt;
        bare->Rebuild(given, rebuilt);
        EXPECT_TRUE(ZorComparable::IsSame(rebuilt.Get(), bare->AsBase()));
    }
}

// A function that is at the same time a class, as the vector set and the
// date proxy are: both interfaces extend IZorAcOperator, and the object
// answers it with its function part.
class CFunctionClass final : public CZorAcFunction<IZorAcrValue, IZorAcClass> {
public:
    CFunctionClass() { SetStructure(0x5eed0003, 4); }

    uint64_t GetClassId() override { return 0x5eed0003; }
    double Evaluate(ZorAcEvaluationContext&) override { return 0; }
    void Derivative(IZorAcrValue*, CZorPtr<IZorAcrValue>& out) override { out = ZorAcMakeZeroConstant(); }
    uint32_t GetMember(IZorString*, CZorPtr<IZorAcOperator>& out) override
    {
        out.Reset();
        return 0x3002;
    }
    void GetClassText(CZorPtr<IZorString>& out) override { out = XZorString::Of(u"Class.Test"); }

protected:
    int64_t CompareSameClass(CZorObject&) override { return 0; }

private:
    ~CFunctionClass() override = default;
};

TEST_F(AcFunctionTest, FunctionThatIsAClassAnswersOperatorWithItsFunctionPart)
{
    const auto object = ZorNew<CFunctionClass>();
    IZorAcrValue* value = object.Get();
    EXPECT_EQ(object->QueryInterface(IZorAcOperator::kIid), static_cast<IZorAcOperator*>(value));
    EXPECT_EQ(object->QueryInterface(IZorAcFunction::kIid), static_cast<IZorAcFunction*>(value));
    EXPECT_EQ(object->QueryInterface(IZorAcClass::kIid), static_cast<IZorAcClass*>(object.Get()));
    EXPECT_EQ(object->Cost(), 4);
    EXPECT_EQ(TextOf(value), u"?");
}

// A two-operand real node, as composite classes are built on CZorAcFunction:
// hash and cost fixed at construction, fields compared in order, the
// derivative through the memo.
class CTwin final : public CZorAcFunction<IZorAcrValue> {
public:
    static constexpr uint64_t kClassId = 0x5eed0002;

    CTwin(IZorAcrValue* a, IZorAcrValue* b) : a_(a), b_(b)
    {
        SetStructure(kClassId + ZorComparable::Hash(a) + ZorComparable::Hash(b), 1 + a->Cost() + b->Cost());
    }

    uint64_t GetClassId() override { return kClassId; }
    uint64_t ValueType() override { return ZorAcValueType::kReal; }

    double Evaluate(ZorAcEvaluationContext& context) override
    {
        const double a = a_->Evaluate(context);
        if (context.Failed())
            return 0;
        const double b = b_->Evaluate(context);
        return context.Failed() ? 0 : a + b;
    }

    void Derivative(IZorAcrValue* variable, CZorPtr<IZorAcrValue>& out) override
    {
        ZorAcMemoized(ZorAcMemoOperation::kDerivative, AsBase(), variable, nullptr, out, [&](CZorPtr<IZorAcrValue>& d) {
            ++derivativeBodies;
            CZorPtr<IZorAcrValue> da;
            CZorPtr<IZorAcrValue> db;
            a_->Derivative(variable, da);
            b_->Derivative(variable, db);
            d = ZorNew<CTwin>(da.Get(), db.Get());
        });
    }

    IZorAcrValue* A() const { return a_.Get(); }
    IZorAcrValue* B() const { return b_.Get(); }

    static inline int derivativeBodies = 0;

protected:
    int64_t CompareSameClass(CZorObject& other) override
    {
        auto& that = static_cast<CTwin&>(other);
        ++compareBodies;
        if (const int64_t order = ZorComparable::Compare(a_.Get(), that.a_.Get()))
            return order;
        return ZorComparable::Compare(b_.Get(), that.b_.Get());
    }

public:
    static inline int compareBodies = 0;

private:
    ~CTwin() override = default;

    CZorPtr<IZorAcrValue> a_;
    CZorPtr<IZorAcrValue> b_;
};

CZorPtr<IZorAcrValue> Chain(IZorAcrValue* leaf, int depth)
{
    CZorPtr<IZorAcrValue> node(leaf);
    for (int i = 0; i < depth; ++i)
        node = ZorNew<CTwin>(node.Get(), node.Get());
    return node;
}

// Every level uses the level below twice: anything that recursed over the
// operands afresh would need 2^100 steps, so only CTest's time-out could
// notice; the counters show the bodies ran once per level.
TEST_F(AcFunctionTest, SharedSubTreesCostLinearWork)
{
    const CZorPtr<IZorAcrProxy> x = ZorNew<CZorAcrProxy>(u"x");
    const auto top = Chain(x.Get(), 100);

    uint64_t hash = ZorComparable::Hash(x.Get());
    double cost = 1;
    for (int i = 0; i < 100; ++i) {
        hash = CTwin::kClassId + 2 * hash;
        cost = 1 + 2 * cost;
    }
    EXPECT_EQ(ZorComparable::Hash(top.Get()), hash);
    EXPECT_DOUBLE_EQ(top->Cost(), cost);

    CTwin::compareBodies = 0;
    EXPECT_EQ(ZorComparable::Compare(top.Get(), top.Get()), 0);
    EXPECT_EQ(CTwin::compareBodies, 0);

    CTwin::derivativeBodies = 0;
    CZorPtr<IZorAcrValue> d;
    top->Derivative(x.Get(), d);
    EXPECT_EQ(CTwin::derivativeBodies, 100);
    EXPECT_EQ(ZorAcNodeMemo::KeptCount(), 0u);
    // The derivative keeps the sharing: both operands of each level are one object.
    auto* twin = static_cast<CTwin*>(d.Get());
    EXPECT_TRUE(ZorComparable::IsSame(twin->A(), twin->B()));

    // The same chain over the leaf's derivative, the constant 1.
    EXPECT_EQ(ZorComparable::Compare(d.Get(), Chain(ZorAcMakeRealConstant(1).Get(), 100).Get()), 0);
}

// A chain whose bottom level joins two leaves, every level above using the
// level below twice.
CZorPtr<IZorAcrValue> JoinedChain(double first, double second, int depth)
{
    const CZorPtr<IZorAcrValue> bottom =
        ZorNew<CTwin>(ZorAcMakeRealConstant(first).Get(), ZorAcMakeRealConstant(second).Get());
    return Chain(bottom.Get(), depth - 1);
}

// Two separately built chains share nothing with each other: compared field
// by field afresh they would need 2^100 steps, so each pair of levels must
// be compared once, and a difference at the very bottom must still decide.
TEST_F(AcFunctionTest, DistinctSharedTreesCompareEachPairOfNodesOnce)
{
    const auto one = JoinedChain(1, 1, 100);
    const auto same = JoinedChain(1, 1, 100);
    CTwin::compareBodies = 0;
    EXPECT_EQ(ZorComparable::Compare(one.Get(), same.Get()), 0);
    EXPECT_EQ(CTwin::compareBodies, 100);
    EXPECT_EQ(ZorAcCompareMemo::KeptCount(), 0u);

    const auto larger = JoinedChain(1, 2, 100);
    EXPECT_LT(ZorComparable::Compare(one.Get(), larger.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(larger.Get(), same.Get()), 0);
}

TEST_F(AcFunctionTest, SeparatelyBuiltTreesCompareByStructure)
{
    const auto one = Chain(ZorAcMakeRealConstant(1).Get(), 3);
    const auto same = Chain(ZorAcMakeRealConstant(1).Get(), 3);
    const auto larger = Chain(ZorAcMakeRealConstant(2).Get(), 3);
    EXPECT_EQ(ZorComparable::Compare(one.Get(), same.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(one.Get()), ZorComparable::Hash(same.Get()));
    EXPECT_LT(ZorComparable::Compare(one.Get(), larger.Get()), 0);
    EXPECT_GT(ZorComparable::Compare(larger.Get(), one.Get()), 0);
    // Class ids decide before fields: a twin against a constant.
    EXPECT_NE(ZorComparable::Compare(one.Get(), ZorAcMakeRealConstant(1).Get()), 0);
}

} // namespace
