/*
 * Tests the optimized real value, which holds a list of registers and a tree that reads their
 * proxies. Evaluate clears any stale error in the context, computes each register in order so that
 * each stores into its proxy, then evaluates the tree. A failing register ends the round and its
 * error is also written into the following register's proxy. Operands are the tree followed by the
 * registers, and Rebuild takes them in that same order.
 */
#include "math/ac/Optimization/OptimizedAcrValue/AcrOptimizedValue.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Optimization/RegistersMap/AcRegistersMap.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace zor_ac_test;

// Two real registers (costs 30 and 40) and a tree of cost 12 that adds their
// proxies: the shape the optimizer gives element 0 of a list.
class AcrOptimizedValueTest : public ZorLeakCheckTest {
protected:
    // The probes are default member initializers, so they exist before this body builds registers
    // over them; each register must exist before its proxy can be fetched and summed into the
    // tree.
    AcrOptimizedValueTest()
    {
        MakeRegister(first_->AsValue(), r1_);
        MakeRegister(second_->AsValue(), r2_);
        r1_->Proxy(p1_);
        r2_->Proxy(p2_);
        registers_ = ArrayOf({r1_.Get(), r2_.Get()});
        // The tree is p1 + p2 + a probe returning 100, so with registers at 2 and 3 it evaluates
        // to 105.
        tree_ = Sum({CZorPtr<IZorAcrValue>::Query(p1_).Get(), CZorPtr<IZorAcrValue>::Query(p2_).Get(),
                     treeProbe_->AsValue()});
        value_ = ZorNew<CZorAcrOptimizedValue>(registers_.Get(), tree_.Get());
    }

    const CZorPtr<CProbeReal> first_ = NewProbeReal(2, 13);
    const CZorPtr<CProbeReal> second_ = NewProbeReal(3, 23);
    // The sum costs 1 + 1 + 1 + 9.
    const CZorPtr<CProbeReal> treeProbe_ = NewProbeReal(100, 9);
    CZorPtr<IZorAcOptRegister> r1_;
    CZorPtr<IZorAcOptRegister> r2_;
    CZorPtr<IZorAcFunction> p1_;
    CZorPtr<IZorAcFunction> p2_;
    CZorPtr<IZorArray> registers_;
    RealPtr tree_;
    CZorPtr<IZorAcrOptimizedValue> value_;
};

TEST_F(AcrOptimizedValueTest, FunctionSlots)
{
    ASSERT_EQ(r1_->Cost(), 30);
    ASSERT_EQ(r2_->Cost(), 40);
    ASSERT_EQ(tree_->Cost(), 12);
    EXPECT_EQ(value_->Cost(), 117);
    // The text ends with the register count.
    EXPECT_EQ(TextOf(value_.Get()), u"OptimizedRealValue2");
    EXPECT_EQ(value_->GetRegisterCount(), 2u);
    EXPECT_EQ(value_->ValueType(), ZorAcValueType::kReal);

    CZorPtr<IZorArray> operands;
    value_->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 3u);
    // Operand 0 is the tree; the registers follow in list order.
    EXPECT_EQ(ZorArrayGetAs<IZorAcrValue>(operands.Get(), 0).Get(), tree_.Get());
    EXPECT_EQ(ZorArrayGetAs<IZorAcOptRegister>(operands.Get(), 1).Get(), r1_.Get());
    EXPECT_EQ(ZorArrayGetAs<IZorAcOptRegister>(operands.Get(), 2).Get(), r2_.Get());

    // Never differentiated: traced, the zero constant.
    ZorTraceCapture traces;
    // Differentiation gives one trace and the zero constant, whatever the variable.
    EXPECT_TRUE(IsConstant(Derivative(value_.Get(), Proxy(u"x").Get()).Get(), 0));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcrOptimizedValueTest, ComputesTheRegistersThenTheTree)
{
    // A code found in the context is cleared before the tree runs.
    ZorAcEvaluationContext context;
    context.SetError(ZorRcNew(ZOR_SITE("AcrOptimizedValueTest.cpp:Stale"), ZorErrAcEvaluation, 0x4005));
    // 2 + 3 + 100 = 105, with the tree's probe sampled once and the stale code gone.
    EXPECT_EQ(value_->Evaluate(context), 105);
    EXPECT_FALSE(context.Failed());
    EXPECT_EQ(treeProbe_->Evaluations(), 1);

    first_->SetValue(20);
    // Setting the first register's probe to 20 gives 20 + 3 + 100 = 123.
    EXPECT_EQ(Value(value_.Get()), 123);
}

TEST_F(AcrOptimizedValueTest, AFailingRegisterStopsEverythingAfterIt)
{
    EXPECT_EQ(Value(value_.Get()), 105);
    first_->SetFails(true);
    ZorAcEvaluationContext context;
    EXPECT_EQ(value_->Evaluate(context), 0);
    EXPECT_EQ(FailureCode(context), kProbeCode);
    // Each count is still 1 from the good round, so the failing round evaluated neither the second
    // register nor the tree.
    EXPECT_EQ(second_->Evaluations(), 1);
    EXPECT_EQ(treeProbe_->Evaluations(), 1);

    // The second register's proxy now holds the first one's code, so a
    // reader of it fails too rather than read the value of the last round.
    ZorAcEvaluationContext reader;
    CZorPtr<IZorAcrValue>::Query(p2_)->Evaluate(reader);
    EXPECT_EQ(reader.Error(), context.Error());
}

TEST_F(AcrOptimizedValueTest, RebuildsOverNewOperands)
{
    const RealPtr tree = Sum({CZorPtr<IZorAcrValue>::Query(p1_).Get(), Const(1).Get()});
    CZorPtr<IZorAcFunction> rebuilt;
    {
        const ZorTraceCapture fewer;  // one register where the value had two is traced
        // One register where the value had two is accepted with a trace; the new tree p1 + 1 reads
        // r1's proxy and gives 2 + 1 = 3.
        value_->Rebuild(ArrayOf({tree.Get(), r1_.Get()}).Get(), rebuilt);
        EXPECT_EQ(fewer.Count(), 1u);
    }
    const auto rebuiltValue = CZorPtr<IZorAcrOptimizedValue>::Query(rebuilt);
    ASSERT_TRUE(rebuiltValue);
    EXPECT_EQ(rebuiltValue->GetRegisterCount(), 1u);
    EXPECT_EQ(Value(rebuiltValue.Get()), 3);

    // Its own operands give an equal value.
    CZorPtr<IZorArray> operands;
    value_->Operands(operands);
    // The value's own operands rebuild an equal value with the same hash.
    value_->Rebuild(operands.Get(), rebuilt);
    EXPECT_TRUE(Equal(rebuilt.Get(), value_.Get()));
    EXPECT_EQ(ZorComparable::Hash(rebuilt.Get()), ZorComparable::Hash(value_.Get()));

    ZorTraceCapture traces;
    // A null operand list is refused with a trace and returns the value itself.
    value_->Rebuild(nullptr, rebuilt);
    EXPECT_EQ(rebuilt.Get(), static_cast<IZorAcFunction*>(value_.Get()));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcrOptimizedValueTest, WithoutATreeEvaluationFails)
{
    ZorTraceCapture traces;
    // A missing tree is traced at construction; evaluating still computes the registers, then
    // returns 0 and fails with code 0x4006.
    const auto broken = ZorNew<CZorAcrOptimizedValue>(registers_.Get(), nullptr);
    EXPECT_EQ(traces.Count(), 1u);
    ZorAcEvaluationContext context;
    EXPECT_EQ(broken->Evaluate(context), 0);
    const RcFields fields = FieldsOf(context.Error());
    EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
    EXPECT_EQ(fields.extCode, 0x4006u);
    // The registers were computed all the same.
    EXPECT_EQ(first_->Evaluations(), 1);
}

} // namespace
