/*
 * Tests the vector register, which pairs an expression vector with a vector proxy. On Compute it
 * evaluates the expression straight into the proxy's block, so anything that evaluates the proxy
 * afterwards sees the result or the error. The fixture builds a three-wide proxy, a probe
 * expression holding [1, 2, 3] at cost 30, and the register over both. The tests cover its slots,
 * computing in place, passing failures to the proxy's readers, Rebuild keeping the proxy, and
 * equality depending on the proxy.
 */
#include "math/ac/Optimization/Register/Vector/AcVectorRegister.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zor_ac_test;

class AcVectorRegisterTest : public ZorLeakCheckTest {
protected:
    const CZorPtr<IZorAcVectorProxy> proxy_ = ZorNew<CZorAcVectorProxy>(3);
    const CZorPtr<CProbeVector> expression_ = NewProbeVector({1, 2, 3}, 30);
    const CZorPtr<IZorAcOptRegister> register_ = ZorNew<CZorAcVectorRegister>(expression_->AsVector(), proxy_.Get());
};

TEST_F(AcVectorRegisterTest, FunctionSlots)
{
    // 30 + 12 · 3 + 20.
    EXPECT_EQ(register_->Cost(), 86);
    EXPECT_EQ(TextOf(register_.Get()), u"OptVectorRegister[" + TextOf(proxy_.Get()) + u"]");
    EXPECT_EQ(register_->ValueType(), ZorAcValueType::kVector);
    // Its value type is the vector type, yet the register does not answer the IZorAcVector query.
    EXPECT_FALSE(CZorPtr<IZorAcVector>::Query(register_));
    CZorPtr<IZorAcFunction> proxy;
    // Proxy hands back the very proxy the register was built with.
    register_->Proxy(proxy);
    EXPECT_EQ(proxy.Get(), static_cast<IZorAcFunction*>(proxy_.Get()));
}

TEST_F(AcVectorRegisterTest, ComputesStraightIntoTheProxysBlock)
{
    CZorPtr<IZorBlockRealM> block;
    // The block is taken before Compute; the proxy still holds that same block afterwards, so the
    // register wrote in place.
    proxy_->GetBlock(block);
    ZorAcEvaluationContext slot;
    register_->Compute(slot);
    EXPECT_FALSE(slot.Failed());
    EXPECT_EQ(ValuesOf(block.Get()), (std::vector<double>{1, 2, 3}));
    CZorPtr<IZorBlockRealM> after;
    proxy_->GetBlock(after);
    EXPECT_EQ(after.Get(), block.Get());

    // A failure reaches the proxy's readers; the values stay as they were.
    expression_->SetFails(true);
    // The slot gets the probe's code, and a reader evaluating the proxy afterwards gets the same
    // error object.
    register_->Compute(slot);
    EXPECT_EQ(FailureCode(slot), kProbeCode);
    ZorAcEvaluationContext reader;
    const auto out = NewBlock(3, 9);
    proxy_->Evaluate(out.Get(), reader);
    EXPECT_EQ(reader.Error(), slot.Error());

    expression_->SetFails(false);
    expression_->SetValues({4, 5, 6});
    register_->Compute(slot);
    // The reader is cleared because a context keeps its error; the successful Compute has also
    // cleared the proxy's error.
    reader.Clear();
    proxy_->Evaluate(out.Get(), reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(ValuesOf(out.Get()), (std::vector<double>{4, 5, 6}));
}

TEST_F(AcVectorRegisterTest, RebuildKeepsTheProxyAndCompareNeedsIt)
{
    const auto replacement = NewProbeVector({7, 8}, 5);
    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild replaces only the expression; the text names the proxy and so stays the same, but
    // the changed expression makes the result unequal.
    register_->Rebuild(ArrayOf({replacement->AsVector()}).Get(), rebuilt);
    const auto rebuiltRegister = CZorPtr<IZorAcOptRegister>::Query(rebuilt);
    ASSERT_TRUE(rebuiltRegister);
    EXPECT_EQ(TextOf(rebuilt.Get()), TextOf(register_.Get()));
    EXPECT_FALSE(Equal(rebuilt.Get(), register_.Get()));

    // The shorter expression fills the shared block and pads it with 0.
    ZorAcEvaluationContext slot;
    // Both registers share the proxy, so the rebuilt one writes [7, 8] into the block that
    // register_ also fills.
    rebuiltRegister->Compute(slot);
    CZorPtr<IZorBlockRealM> block;
    proxy_->GetBlock(block);
    EXPECT_EQ(ValuesOf(block.Get()), (std::vector<double>{7, 8, 0}));

    // The same expression over another proxy is unequal; over the same proxy, a separately built
    // register is equal.
    const auto elsewhere = ZorNew<CZorAcVectorRegister>(expression_->AsVector(), ZorNew<CZorAcVectorProxy>(3).Get());
    EXPECT_FALSE(Equal(register_.Get(), elsewhere->AsBase()));
    EXPECT_TRUE(Equal(register_.Get(), ZorNew<CZorAcVectorRegister>(expression_->AsVector(), proxy_.Get())->AsBase()));

    ZorTraceCapture traces;
    // An empty operand array is traced once and gives back the register itself.
    register_->Rebuild(ArrayOf({}).Get(), rebuilt);
    EXPECT_EQ(rebuilt.Get(), static_cast<IZorAcFunction*>(register_.Get()));
    EXPECT_EQ(traces.Count(), 1u);
}

} // namespace
