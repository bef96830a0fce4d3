/*
 * Tests the real optimization register, which pairs an expression with a proxy. Compute evaluates
 * the expression and stores either its value or its error in the proxy, so other trees read the
 * result by evaluating that proxy. A register reports a cost and text but is not itself a real
 * value. Rebuild swaps the expression and keeps the proxy, and equality needs the same proxy as
 * well as an equal expression. A register missing either piece is traced when built and fails on
 * Compute.
 */
#include "math/ac/Optimization/Register/Real/AcrOptRegister.h"

#include "core/common/Object/Tracer.h"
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

class AcrOptRegisterTest : public ZorLeakCheckTest {
protected:
    // Every register made here shares the fixture's proxy, which is what lets two of them compare
    // equal.
    CZorPtr<IZorAcOptRegister> NewRegister(IZorAcrValue* expression)
    {
        return ZorNew<CZorAcrOptRegister>(expression, proxy_.Get());
    }

    const CZorPtr<IZorAcrProxy> proxy_ = ZorNew<CZorAcrProxy>(u"RealRegister");
};

TEST_F(AcrOptRegisterTest, FunctionSlots)
{
    const auto expression = NewProbeReal(3, 22);
    const auto reg = NewRegister(expression->AsValue());
    EXPECT_EQ(reg->Cost(), 39);
    EXPECT_EQ(TextOf(reg.Get()), u"OptRealRegister[" + TextOf(proxy_.Get()) + u"]");
    EXPECT_EQ(reg->ValueType(), ZorAcValueType::kReal);
    // Computed, never evaluated: it is no real value.
    EXPECT_FALSE(CZorPtr<IZorAcrValue>::Query(reg));
    CZorPtr<IZorAcFunction> proxy;
    reg->Proxy(proxy);
    EXPECT_EQ(proxy.Get(), static_cast<IZorAcFunction*>(proxy_.Get()));
    const ZorAcrValueList operands = OperandsOf(reg.Get());
    ASSERT_EQ(operands.size(), 1u);
    EXPECT_EQ(operands[0].Get(), expression->AsValue());
}

TEST_F(AcrOptRegisterTest, ComputeStoresValueAndErrorInTheProxy)
{
    const auto expression = NewProbeReal(3, 22);
    const auto reg = NewRegister(expression->AsValue());
    ZorAcEvaluationContext slot;
    // A stale failure left in the slot is cleared by a successful Compute.
    slot.Fail(kProbeSite, 0x4005, u"Stale");
    reg->Compute(slot);
    EXPECT_FALSE(slot.Failed());
    EXPECT_EQ(Value(proxy_.Get()), 3);

    // A failure leaves 0 and the code in the proxy, and the code in the slot.
    expression->SetFails(true);
    reg->Compute(slot);
    EXPECT_EQ(FailureCode(slot), kProbeCode);
    ZorAcEvaluationContext reader;
    EXPECT_EQ(proxy_->Evaluate(reader), 0);
    EXPECT_EQ(reader.Error(), slot.Error());
}

TEST_F(AcrOptRegisterTest, RebuildKeepsTheProxy)
{
    const auto x = Proxy(u"x");
    const RealPtr expression = Sum({x.Get(), Const(1).Get()});
    const auto reg = NewRegister(expression.Get());
    const RealPtr replacement = Sum({x.Get(), Const(2).Get()});
    CZorPtr<IZorAcFunction> rebuilt;
    reg->Rebuild(ZorAcrArrayOf({replacement.Get()}).Get(), rebuilt);
    const auto rebuiltRegister = CZorPtr<IZorAcOptRegister>::Query(rebuilt);
    ASSERT_TRUE(rebuiltRegister);
    // The rebuilt register is a new object over x + 2 with the same proxy and text, and it is
    // unequal to the old one because the expressions differ.
    EXPECT_NE(rebuiltRegister.Get(), reg.Get());
    CZorPtr<IZorAcFunction> proxy;
    rebuiltRegister->Proxy(proxy);
    EXPECT_EQ(proxy.Get(), static_cast<IZorAcFunction*>(proxy_.Get()));
    EXPECT_EQ(TextOf(rebuilt.Get()), TextOf(reg.Get()));
    EXPECT_EQ(OperandsOf(rebuilt.Get())[0].Get(), replacement.Get());
    EXPECT_FALSE(Equal(rebuilt.Get(), reg.Get()));

    // Bad operand lists give the register itself.
    ZorTraceCapture traces;
    // A null list and a list of two operands are each refused with one trace, and the register
    // itself is returned.
    reg->Rebuild(nullptr, rebuilt);
    EXPECT_EQ(rebuilt.Get(), static_cast<IZorAcFunction*>(reg.Get()));
    reg->Rebuild(ZorAcrArrayOf({x.Get(), x.Get()}).Get(), rebuilt);
    EXPECT_EQ(rebuilt.Get(), static_cast<IZorAcFunction*>(reg.Get()));
    EXPECT_EQ(traces.Count(), 2u);
}

TEST_F(AcrOptRegisterTest, EqualOnlyWhenTheProxyIsShared)
{
    const auto x = Proxy(u"x");
    const RealPtr expression = Sum({x.Get(), Const(1).Get()});
    const RealPtr sameShape = Sum({Const(1).Get(), x.Get()});
    const auto reg = NewRegister(expression.Get());
    // x + 1 and 1 + x count as equal expressions, so registers over them with one proxy are equal
    // and hash alike; a register with its own proxy is not equal.
    EXPECT_TRUE(Equal(reg.Get(), NewRegister(sameShape.Get()).Get()));
    EXPECT_EQ(ZorComparable::Hash(reg.Get()), ZorComparable::Hash(NewRegister(sameShape.Get()).Get()));
    const auto elsewhere = ZorNew<CZorAcrOptRegister>(sameShape.Get(), ZorNew<CZorAcrProxy>(u"RealRegister").Get());
    EXPECT_FALSE(Equal(reg.Get(), elsewhere->AsBase()));
}

TEST_F(AcrOptRegisterTest, AnIncompleteRegisterFailsInsteadOfComputing)
{
    ZorTraceCapture traces;
    // Building without an expression or without a proxy gives one trace each.
    const auto noExpression = NewRegister(nullptr);
    const auto noProxy = ZorNew<CZorAcrOptRegister>(Const(1).Get(), nullptr);
    EXPECT_EQ(traces.Count(), 2u);
    ZorAcEvaluationContext slot;
    // Without an expression the register still reaches its proxy, so a reader of proxy_ gets the
    // slot's error with code 0x4006; noProxy fails with the same code in the slot alone.
    noExpression->Compute(slot);
    const RcFields fields = FieldsOf(slot.Error());
    EXPECT_EQ(fields.errorId, ZorErrAcEvaluation);
    EXPECT_EQ(fields.extCode, 0x4006u);
    ZorAcEvaluationContext reader;
    proxy_->Evaluate(reader);
    EXPECT_EQ(reader.Error(), slot.Error());
    noProxy->Compute(slot);
    EXPECT_EQ(FailureCode(slot), 0x4006u);
}

} // namespace
