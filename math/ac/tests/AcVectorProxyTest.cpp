/*
 * Tests the vector proxy, a vector function of fixed dimension whose values and error are set
 * directly and which evaluates by copying its values into the caller's block. The fixture makes a
 * three-wide proxy holding [1, 2, 3] and an evaluation error code for the error tests. The tests
 * cover its function slots, evaluation into blocks wider or narrower than the proxy, how its own
 * error replaces whatever the context held, and the Dimension and Coordinate members it answers as
 * a class.
 */
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Map/ObjectMap.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcVectorTestSupport.h"
#include "math/ac/tests/AcrArithmeticTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zor_ac_test;

class AcVectorProxyTest : public ZorLeakCheckTest {
protected:
    AcVectorProxyTest()
    {
        // Positions 0 to 2 get 1, 2 and 3, which later tests read back.
        for (uint64_t i = 0; i < 3; ++i)
            proxy_->SetValue(i, 1.0 + static_cast<double>(i));
    }

    const CZorPtr<IZorAcVectorProxy> proxy_ = ZorNew<CZorAcVectorProxy>(3);
    const CZorPtr<IZorRc> error_ = ZorRcNew(ZOR_SITE("AcVectorProxyTest.cpp:Error"), ZorErrAcEvaluation, 0x4001);
};

TEST_F(AcVectorProxyTest, FunctionSlots)
{
    EXPECT_EQ(ZorNew<CZorAcVectorProxy>(4)->Cost(), 27);
    EXPECT_EQ(proxy_->ValueType(), 0x1553615abda0d693u);
    EXPECT_EQ(proxy_->Dimension(), 3u);
    EXPECT_TRUE(TextOf(proxy_.Get()).starts_with(u"VectorRegister@"));
    // The out pointer is filled beforehand so the test can show that Derivative clears it: a proxy
    // has no derivative here.
    CZorPtr<IZorAcVector> d = ZorNew<CZorAcVectorProxy>(1);
    proxy_->Derivative(Proxy(u"x").Get(), d);
    EXPECT_FALSE(d);

    // Names are unique: another proxy of the same dimension is another formula.
    const auto other = ZorNew<CZorAcVectorProxy>(3);
    EXPECT_NE(TextOf(other.Get()), TextOf(proxy_.Get()));
    EXPECT_NE(ZorComparable::Compare(proxy_.Get(), other->AsBase()), 0);

    // The default Rebuild: traced, the proxy itself.
    ZorTraceCapture traces;
    CZorPtr<IZorAcFunction> rebuilt;
    // Even a null operand array gives back the proxy itself, with at least one trace.
    proxy_->Rebuild(nullptr, rebuilt);
    EXPECT_EQ(rebuilt.Get(), static_cast<IZorAcFunction*>(proxy_.Get()));
    EXPECT_GE(traces.Count(), 1u);
}

TEST_F(AcVectorProxyTest, EvaluatesItsValuesPaddedWithZeros)
{
    ZorAcEvaluationContext context;
    const auto wide = NewBlock(5, 9);
    // A five-wide block gets the three values and then zeros; a two-wide block gets only the first
    // two.
    proxy_->Evaluate(wide.Get(), context);
    EXPECT_EQ(ValuesOf(wide.Get()), (std::vector<double>{1, 2, 3, 0, 0}));
    const auto narrow = NewBlock(2, 9);
    proxy_->Evaluate(narrow.Get(), context);
    EXPECT_EQ(ValuesOf(narrow.Get()), (std::vector<double>{1, 2}));
    EXPECT_FALSE(context.Failed());

    // The block GetBlock hands out is the one the proxy reads.
    CZorPtr<IZorBlockRealM> values;
    // GetBlock returns the proxy's own storage, so writing 20 at position 1 shows in the next
    // evaluation.
    proxy_->GetBlock(values);
    values->Set(1, 20);
    proxy_->Evaluate(narrow.Get(), context);
    EXPECT_EQ(ValuesOf(narrow.Get()), (std::vector<double>{1, 20}));
}

TEST_F(AcVectorProxyTest, SetsTheContextToItsOwnErrorWhateverItHeld)
{
    // No error of its own: a code found in the context is released.
    ZorAcEvaluationContext context;
    // The context already holds an error; evaluating a proxy with none clears it and writes the
    // values.
    context.SetError(error_.Get());
    const auto block = NewBlock(3, 9);
    proxy_->Evaluate(block.Get(), context);
    EXPECT_FALSE(context.Failed());
    EXPECT_EQ(ValuesOf(block.Get()), (std::vector<double>{1, 2, 3}));

    // An error replaces what the context held and leaves the block alone.
    proxy_->SetError(error_.Get());
    // The context holds another code; afterwards it holds the proxy's error object itself, and the
    // block keeps its fill value 9.
    context.SetError(ZorRcNew(ZOR_SITE("AcVectorProxyTest.cpp:Other"), 0x99));
    const auto untouched = NewBlock(3, 9);
    proxy_->Evaluate(untouched.Get(), context);
    EXPECT_EQ(context.Error(), error_.Get());
    EXPECT_EQ(ValuesOf(untouched.Get()), (std::vector<double>{9, 9, 9}));

    // Setting the error to null restores normal evaluation, which clears the context again.
    proxy_->SetError(nullptr);
    proxy_->Evaluate(untouched.Get(), context);
    EXPECT_FALSE(context.Failed());
}

TEST_F(AcVectorProxyTest, AnswersItsMembersAsAClass)
{
    const auto asClass = CZorPtr<IZorAcClass>::Query(proxy_);
    ASSERT_TRUE(asClass);
    CZorPtr<IZorString> classText;
    asClass->GetClassText(classText);
    EXPECT_EQ(Str(classText), u"Class.VectorProxy");

    CZorPtr<IZorAcOperator> member;
    // Dimension answers the constant 3; the lookup is case sensitive, so "coordinate" fails with
    // 0x3002 and a null member.
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"Dimension").Get(), member), 0u);
    EXPECT_TRUE(IsConstant(member.Get(), 3));
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"coordinate").Get(), member), 0x3002u);
    EXPECT_FALSE(member);

    // "Coordinate" reads the proxy at evaluation, so it follows later values.
    EXPECT_EQ(asClass->GetMember(XZorString::Of(u"Coordinate").Get(), member), 0u);
    const auto procedure = CZorPtr<IZorAcProcedurePointer>::Query(member);
    ASSERT_TRUE(procedure);
    // The argument is keyed by null and carries index 3; the result reads the proxy's value at
    // position 2, so the index counts from one.
    const auto arguments = ZorNew<CZorObjectMapV>();
    arguments->Set(nullptr, Const(3).Get());
    CZorPtr<IZorAcOperator> third;
    EXPECT_FALSE(procedure->Call(arguments.Get(), third));
    const auto coordinate = CZorPtr<IZorAcrValue>::Query(third);
    ASSERT_TRUE(coordinate);
    EXPECT_EQ(Value(coordinate.Get()), 3);
    // The member reads the proxy at evaluation, so -5 written at position 2 shows through the
    // coordinate already built.
    proxy_->SetValue(2, -5);
    EXPECT_EQ(Value(coordinate.Get()), -5);
}

} // namespace
