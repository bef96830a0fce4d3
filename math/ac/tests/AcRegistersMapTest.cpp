/*
 * Tests when MakeRegister turns a function into a register and how ComputeRegisters runs a list of
 * registers. A real value gets a register only above cost 5 and a vector only above cost 10.
 * Vector sets, bools, sets and null never get one, and null is traced. A register's proxy reads 0
 * until Compute runs. After that it reads the computed value. ComputeRegisters goes through the
 * list in order and stops at the first failure. The proxies from the failing register onwards then
 * report that failure, and the next successful run clears them. Entries that are not registers are
 * traced and skipped.
 */
#include "math/ac/Optimization/RegistersMap/AcRegistersMap.h"

#include "core/common/Object/Tracer.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Structures/Set/AcSet.h"
#include "math/ac/Functions/Structures/Vector/VectorPrimitives/VectorProxy/AcVectorProxy.h"
#include "math/ac/Optimization/Register/Real/AcrOptRegister.h"
#include "math/ac/Optimization/Register/Vector/AcVectorRegister.h"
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

using AcRegistersMapTest = ZorLeakCheckTest;

// Returns null when MakeRegister refuses the function, which is what the cost and kind checks
// below test for.
CZorPtr<IZorAcOptRegister> Register(IZorAcFunction* f)
{
    CZorPtr<IZorAcOptRegister> out;
    MakeRegister(f, out);
    return out;
}

// The value a real register's proxy gives now, and its error.
double ProxyValue(IZorAcOptRegister* reg, ZorAcEvaluationContext& context)
{
    CZorPtr<IZorAcFunction> proxy;
    reg->Proxy(proxy);
    const auto value = CZorPtr<IZorAcrValue>::Query(proxy);
    EXPECT_TRUE(value);
    // The context is cleared before each read, so Failed() and Error() afterwards describe this
    // proxy alone and not an earlier read.
    context.Clear();
    // If the proxy is no real value, the EXPECT above has already failed and 0 is returned only so
    // the test can go on.
    return value ? value->Evaluate(context) : 0;
}

TEST_F(AcRegistersMapTest, RealRegistersStartAboveCostFive)
{
    // A cost of exactly 5.0 is refused while 5.5 is accepted, so the bound is strictly above five.
    EXPECT_FALSE(Register(NewProbeReal(2, 5.0)->AsValue()));
    const auto expression = NewProbeReal(2, 5.5);
    const auto reg = Register(expression->AsValue());
    ASSERT_TRUE(reg);
    EXPECT_EQ(ClassOf(reg.Get()), CZorAcrOptRegister::kClassId);
    EXPECT_TRUE(TextOf(reg.Get()).starts_with(u"OptRealRegister[RealRegister@"));

    // The proxy reads 0, without error, until the register is computed.
    ZorAcEvaluationContext context;
    EXPECT_EQ(ProxyValue(reg.Get(), context), 0);
    EXPECT_FALSE(context.Failed());
    // Reading the proxy did not evaluate the expression: only Compute does, as the count of 0 here
    // and the value 2 after Compute show.
    EXPECT_EQ(expression->Evaluations(), 0);
    reg->Compute(context);
    EXPECT_EQ(ProxyValue(reg.Get(), context), 2);

    // Each register has a proxy of its own.
    const auto another = Register(expression->AsValue());
    // A second register made from the same expression shows different text, so it has a proxy of
    // its own.
    EXPECT_NE(TextOf(another.Get()), TextOf(reg.Get()));
}

TEST_F(AcRegistersMapTest, VectorRegistersStartAboveCostTenAndNeverForOtherKinds)
{
    // For vectors the bound is strictly above ten: 10.0 is refused and 10.5 is accepted.
    EXPECT_FALSE(Register(NewProbeVector({1, 2}, 10.0)->AsVector()));
    const auto expression = NewProbeVector({1, 2}, 10.5);
    const auto reg = Register(expression->AsVector());
    ASSERT_TRUE(reg);
    EXPECT_EQ(ClassOf(reg.Get()), CZorAcVectorRegister::kClassId);
    CZorPtr<IZorAcFunction> proxy;
    reg->Proxy(proxy);
    const auto vectorProxy = CZorPtr<IZorAcVectorProxy>::Query(proxy);
    ASSERT_TRUE(vectorProxy);
    EXPECT_EQ(vectorProxy->Dimension(), 2u);

    // A vector set, a bool or a set is never hoisted, whatever its cost.
    const auto costly = NewProbeReal(1, 500);
    const auto vectorSet = VectorSetOf({costly->AsValue()});
    // The vector set costs more than 10 because of its element of cost 500, so its refusal below
    // comes from its kind, not its cost.
    ASSERT_GT(vectorSet->Cost(), 10);
    EXPECT_FALSE(Register(vectorSet.Get()));
    EXPECT_FALSE(Register(NewProbeBool(true, 500)->AsValue()));
    CZorPtr<IZorAcSet> set;
    MakeSet(ArrayOf({costly->AsValue()}).Get(), set);
    EXPECT_FALSE(Register(set.Get()));

    ZorTraceCapture traces;
    // A null function is refused and traced exactly once.
    EXPECT_FALSE(Register(nullptr));
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcRegistersMapTest, ComputesInOrderAndMarksTheRegistersAfterAFailure)
{
    const auto first = NewProbeReal(1, 20);
    const auto second = NewProbeReal(2, 20);
    const auto third = NewProbeVector({3, 4}, 20);
    const auto r1 = Register(first->AsValue());
    const auto r2 = Register(second->AsValue());
    const auto r3 = Register(third->AsVector());
    // ZorAcRegistersOf keeps the array's order, and ComputeRegisters computes in that order: r1,
    // then r2, then r3.
    const ZorAcRegisterList list = ZorAcRegistersOf(ArrayOf({r1.Get(), r2.Get(), r3.Get()}).Get());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(ComputeRegisters(list));
    ZorAcEvaluationContext context;
    EXPECT_EQ(ProxyValue(r2.Get(), context), 2);

    // The second fails: the third is not computed, and both proxies after
    // the first now hold the failure instead of passing off old values.
    second->SetFails(true);
    first->SetValue(10);
    third->SetValues({30, 40});
    const auto rc = ComputeRegisters(list);
    ASSERT_TRUE(rc);
    EXPECT_EQ(FieldsOf(rc.Get()).extCode, kProbeCode);
    // The count stays at 1, from the first successful run, because the failed run stopped at
    // second and never reached third.
    EXPECT_EQ(third->Evaluations(), 1);
    EXPECT_EQ(ProxyValue(r1.Get(), context), 10);
    EXPECT_FALSE(context.Failed());
    // r1, computed before the failure, reads its new value 10 without error. r2's proxy reads 0
    // and puts the returned rc into the context.
    EXPECT_EQ(ProxyValue(r2.Get(), context), 0);
    EXPECT_EQ(context.Error(), rc.Get());
    CZorPtr<IZorAcFunction> proxy;
    r3->Proxy(proxy);
    const auto block = NewBlock(2);
    context.Clear();
    CZorPtr<IZorAcVector>::Query(proxy)->Evaluate(block.Get(), context);
    EXPECT_EQ(context.Error(), rc.Get());

    // The next successful computation clears every mark.
    second->SetFails(false);
    // Once second succeeds again, third is computed, and its proxy gives the new values 30 and 40
    // with no error left.
    EXPECT_FALSE(ComputeRegisters(list));
    context.Clear();
    CZorPtr<IZorAcVector>::Query(proxy)->Evaluate(block.Get(), context);
    EXPECT_FALSE(context.Failed());
    EXPECT_EQ(ValuesOf(block.Get()), (std::vector<double>{30, 40}));
}

TEST_F(AcRegistersMapTest, EntriesThatAreNoRegistersAreSkipped)
{
    const auto expression = NewProbeReal(4, 20);
    const auto reg = Register(expression->AsValue());
    ZorTraceCapture traces;
    // Neither null nor the plain expression is a register, so each is traced (2 traces) and
    // skipped. The register after them still computes to 4.
    EXPECT_FALSE(ComputeRegisters(ArrayOf({nullptr, expression->AsValue(), reg.Get()}).Get()));
    EXPECT_EQ(traces.Count(), 2u);
    ZorAcEvaluationContext context;
    EXPECT_EQ(ProxyValue(reg.Get(), context), 4);
    // A null array computes nothing and returns no error.
    EXPECT_FALSE(ComputeRegisters(static_cast<IZorArray*>(nullptr)));
}

} // namespace
