/*
 * Tests the real if-then-else node, built directly and through MakeRealIfThenElse. It covers cost
 * and evaluation of only the chosen branch, and a missing condition counting as false. It also
 * covers factory folding of zero or equal branches, and piecewise derivatives that share the
 * condition. Finally it checks memoized differentiation of shared subtrees, and comparison and
 * rebuild. Probe operands return a set value, can be made to fail with kProbeCode, and count their
 * evaluations and derivatives.
 */
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIfThenElse/AcrIfThenElse.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/NodeMemo.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace {

using zor_ac_test::CProbeBool;
using zor_ac_test::CProbeReal;
using zor_ac_test::FailureCode;
using zor_ac_test::NewProbeBool;
using zor_ac_test::NewProbeReal;
using zor_ac_test::TextOf;

class AcrIfThenElseTest : public ZorLeakCheckTest {
protected:
    // Builds through the constructor, so no folding happens and operands stay as given.
    CZorPtr<IZorAcrValue> Node(IZorBase* condition, IZorBase* thenBranch, IZorBase* elseBranch)
    {
        return ZorNew<CZorAcrIfThenElse>(condition, thenBranch, elseBranch);
    }
    // An empty optional for anything that is not a constant, so tests can assert a node was kept.
    static std::optional<double> ConstantValue(const CZorPtr<IZorAcrValue>& value)
    {
        const auto constant = CZorPtr<IZorAcrConstant>::Query(value);
        return constant ? std::optional<double>(constant->Value()) : std::nullopt;
    }
    static CZorPtr<IZorArray> Array(std::initializer_list<IZorBase*> elements) { return XZorArray::Of(elements); }

    const CZorPtr<CProbeBool> condition_ = NewProbeBool(true);
    const CZorPtr<CProbeReal> then_ = NewProbeReal(2);
    const CZorPtr<CProbeReal> else_ = NewProbeReal(3, 3);
};

TEST_F(AcrIfThenElseTest, CostChargesHalfOfEachBranch)
{
    const auto node = Node(condition_->AsValue(), then_->AsValue(), else_->AsValue());
    EXPECT_EQ(node->Cost(), 4.0);
    // Dropping the else branch takes 1.5 off the cost, half of the else probe's 3.
    EXPECT_EQ(Node(condition_->AsValue(), then_->AsValue(), nullptr)->Cost(), 2.5);
    EXPECT_EQ(TextOf(node.Get()), u"if");
    EXPECT_EQ(node->ValueType(), ZorAcValueType::kReal);
}

TEST_F(AcrIfThenElseTest, EvaluatesOnlyTheChosenBranch)
{
    const auto node = Node(condition_->AsValue(), then_->AsValue(), else_->AsValue());
    ZorAcEvaluationContext context;
    EXPECT_EQ(node->Evaluate(context), 2.0);
    condition_->SetValue(false);
    EXPECT_EQ(node->Evaluate(context), 3.0);
    EXPECT_FALSE(context.Failed());
    // Each branch ran exactly once across the two calls, so the unchosen one is never evaluated.
    EXPECT_EQ(then_->Evaluations(), 1);
    EXPECT_EQ(else_->Evaluations(), 1);

    // Without an else branch a false condition gives 0.
    EXPECT_EQ(Node(condition_->AsValue(), then_->AsValue(), nullptr)->Evaluate(context), 0.0);
    EXPECT_FALSE(context.Failed());

    // A failing branch leaves its code for the caller.
    else_->SetFails(true);
    EXPECT_EQ(node->Evaluate(context), 0.0);
    EXPECT_EQ(FailureCode(context), zor_ac_test::kProbeCode);
}

TEST_F(AcrIfThenElseTest, FailingConditionEvaluatesNoBranch)
{
    const auto node = Node(condition_->AsValue(), then_->AsValue(), else_->AsValue());
    condition_->SetFails(true);
    ZorAcEvaluationContext context;
    EXPECT_EQ(node->Evaluate(context), 0.0);
    EXPECT_EQ(FailureCode(context), zor_ac_test::kProbeCode);
    EXPECT_EQ(then_->Evaluations() + else_->Evaluations(), 0);
}

TEST_F(AcrIfThenElseTest, MissingConditionCountsAsFalse)
{
    ZorTraceCapture traces;
    // The constructor traces the missing condition once, at build time. Evaluation then takes the
    // else branch.
    const auto node = Node(nullptr, then_->AsValue(), else_->AsValue());
    EXPECT_EQ(traces.Count(), 1u);
    ZorAcEvaluationContext context;
    EXPECT_EQ(node->Evaluate(context), 3.0);
    EXPECT_EQ(then_->Evaluations(), 0);
}

TEST_F(AcrIfThenElseTest, FactoryFoldsZeroAndEqualBranches)
{
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    IZorAcbValue* c = condition_->AsValue();
    // An absent then branch reads as zero and equals the zero else branch, so the node folds to
    // constant 0 whatever the condition.
    EXPECT_EQ(ConstantValue(MakeRealIfThenElse(c, nullptr, ZorAcMakeRealConstant(-0.0).Get())), 0.0);
    // A null condition folds to the else branch, returned as the very same object.
    EXPECT_EQ(MakeRealIfThenElse(nullptr, x.Get(), then_->AsValue()).Get(), then_->AsValue());
    // With both null, the result is the absent else read as zero.
    EXPECT_EQ(ConstantValue(MakeRealIfThenElse(nullptr, x.Get(), nullptr)), 0.0);
    const auto seven = ZorAcMakeRealConstant(7);
    // Equal but distinct constants fold to the then object itself.
    EXPECT_EQ(MakeRealIfThenElse(c, seven.Get(), ZorAcMakeRealConstant(7).Get()).Get(), seven.Get());

    // A constant condition is left alone; an absent branch becomes zero.
    const auto kept = MakeRealIfThenElse(MakeBoolConstant(true).Get(), x.Get(), nullptr);
    ASSERT_FALSE(ConstantValue(kept));
    CZorPtr<IZorArray> operands;
    kept->Operands(operands);
    // Operands run condition, then, else, so index 2 is the zero filled in for the absent else.
    EXPECT_EQ(ConstantValue(ZorArrayGetAs<IZorAcrValue>(operands.Get(), 2)), 0.0);
}

TEST_F(AcrIfThenElseTest, DerivativeIsPiecewise)
{
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    // With both branches constant, the derivative folds to constant 0 without a node.
    const auto constants = Node(condition_->AsValue(), ZorAcMakeRealConstant(1).Get(), ZorAcMakeRealConstant(2).Get());
    CZorPtr<IZorAcrValue> d;
    constants->Derivative(x.Get(), d);
    EXPECT_EQ(ConstantValue(d), 0.0);

    const auto node = Node(condition_->AsValue(), x.Get(), ZorAcMakeRealConstant(2).Get());
    node->Derivative(x.Get(), d);
    // A branch holding x keeps a node, which gives 1 under a true condition and 0 under a false
    // one.
    ASSERT_FALSE(ConstantValue(d));
    ZorAcEvaluationContext context;
    EXPECT_EQ(d->Evaluate(context), 1.0);
    condition_->SetValue(false);
    EXPECT_EQ(d->Evaluate(context), 0.0);
    // The condition is shared, not differentiated.
    CZorPtr<IZorArray> operands;
    d->Operands(operands);
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorBase>(operands.Get(), 0).Get(), condition_->AsValue()));
}

TEST_F(AcrIfThenElseTest, SharedSubtreesAreDifferentiatedOnce)
{
    // Each level uses the level below twice: without the memo the leaf would
    // be differentiated 2^(depth + 1) times.
    const auto x = NewProbeReal(0);
    CZorPtr<IZorAcrValue> tree(x->AsValue());
    // Sixteen levels, each holding the level below twice: once as the then branch and once inside
    // a false-conditioned inner node.
    for (int level = 0; level < 16; ++level)
        tree = Node(condition_->AsValue(), tree.Get(), Node(NewProbeBool(false)->AsValue(), tree.Get(), nullptr).Get());
    CZorPtr<IZorAcrValue> d;
    tree->Derivative(x->AsValue(), d);
    // The leaf is reached by 2^17 paths yet differentiated only twice, because each shared
    // subtree's derivative is reused.
    EXPECT_EQ(x->Derivatives(), 2);
    ZorAcEvaluationContext context;
    // The top condition is true, so the derivative follows then branches down to x and gives 1.
    EXPECT_EQ(d->Evaluate(context), 1.0);
}

TEST_F(AcrIfThenElseTest, StructureAndRebuild)
{
    const auto node = Node(condition_->AsValue(), then_->AsValue(), else_->AsValue());
    const auto same = Node(condition_->AsValue(), then_->AsValue(), else_->AsValue());
    EXPECT_EQ(ZorComparable::Compare(node.Get(), same.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(node.Get()), ZorComparable::Hash(same.Get()));
    // Swapping the branches changes the order, so Compare is not 0.
    EXPECT_NE(ZorComparable::Compare(node.Get(), Node(condition_->AsValue(), else_->AsValue(), then_->AsValue()).Get()), 0);

    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild goes through the factory: equal branches collapse to the then probe itself.
    node->Rebuild(Array({condition_->AsValue(), then_->AsValue(), then_->AsValue()}).Get(), rebuilt);
    EXPECT_TRUE(ZorComparable::IsSame(rebuilt.Get(), then_->AsValue()));
    // A null condition selects the else probe.
    node->Rebuild(Array({nullptr, then_->AsValue(), else_->AsValue()}).Get(), rebuilt);
    EXPECT_TRUE(ZorComparable::IsSame(rebuilt.Get(), else_->AsValue()));

    CZorPtr<IZorArray> operands;
    node->Operands(operands);
    // Rebuilding over its own operands gives a node that compares equal.
    node->Rebuild(operands.Get(), rebuilt);
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), node.Get()), 0);

    ZorTraceCapture traces;
    // With only two operands a trace is written and the else reads as zero, so a false condition
    // evaluates to 0.
    node->Rebuild(Array({condition_->AsValue(), then_->AsValue()}).Get(), rebuilt);
    EXPECT_GT(traces.Count(), 0u);
    const auto shortened = CZorPtr<IZorAcrValue>::Query(rebuilt);
    ASSERT_TRUE(shortened);
    ZorAcEvaluationContext context;
    condition_->SetValue(false);
    EXPECT_EQ(shortened->Evaluate(context), 0.0);
}

} // namespace
