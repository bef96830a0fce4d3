/*
 * Tests the unknown value. Every evaluation returns 0 and fails with a newly made missing-value
 * code. Also tests the predicate that recognises such codes, and that all unknowns compare and
 * hash as one formula.
 */
#include "math/ac/Functions/Atomic/Real/AcrUnknown.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

namespace {

using zor_ac_test::FieldsOf;
using zor_ac_test::TextOf;

using AcrUnknownTest = ZorLeakCheckTest;

CZorPtr<IZorAcrValue> NewUnknown()
{
    return ZorNew<CZorAcrUnknown>();
}

TEST_F(AcrUnknownTest, EveryEvaluationFailsWithAFreshMissingValueCode)
{
    const auto unknown = NewUnknown();
    EXPECT_EQ(TextOf(unknown.Get()), u"System.Unknown");
    EXPECT_EQ(unknown->Cost(), 10);

    CZorPtr<IZorRc> first;
    for (int i = 0; i < 2; ++i) {
        ZorAcEvaluationContext context;
        EXPECT_EQ(unknown->Evaluate(context), 0);
        // TakeError removes the code from the context. On the first pass first is null. On the
        // second pass, the check below shows that each evaluation makes a code of its own instead
        // of reusing one.
        const auto rc = context.TakeError();
        ASSERT_TRUE(rc);
        const auto fields = FieldsOf(rc.Get());
        EXPECT_EQ(fields.site, 0x162158287420695au);
        EXPECT_EQ(fields.errorId, 0x1cb16bc467d7f456u);
        EXPECT_EQ(fields.extCode, 0x4001u);
        EXPECT_EQ(fields.note, u"System.Unknown");
        EXPECT_TRUE(ZorAcIsUnknownValueRc(rc.Get()));
        EXPECT_FALSE(ZorComparable::IsSame(rc.Get(), ZorAcUnknownValueRc().Get()));
        EXPECT_FALSE(ZorComparable::IsSame(rc.Get(), first.Get()));
        first = rc;
    }
}

TEST_F(AcrUnknownTest, MissingValueTestAcceptsOnlyFirstHandCodes)
{
    const auto shared = ZorAcUnknownValueRc();
    EXPECT_TRUE(ZorAcIsUnknownValueRc(shared.Get()));
    // Site and note may vary. The predicate looks at the error id and the extended code.
    EXPECT_TRUE(ZorAcIsUnknownValueRc(ZorRcNew(0x5, ZorErrAcEvaluation, 0x4001, u"Stocks.Price").Get()));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(nullptr));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(ZorRcNew(0x5, ZorErrAcEvaluation, 0x4005).Get()));
    EXPECT_FALSE(ZorAcIsUnknownValueRc(ZorRcNew(0x5, ZorErrBadData, 0x4001).Get()));
    // A code stacked on top of the shared one is rejected, so only an unwrapped code counts.
    EXPECT_FALSE(ZorAcIsUnknownValueRc(ZorRcStack(0x6, shared).Get()));
}

TEST_F(AcrUnknownTest, AllUnknownsAreOneFormula)
{
    const auto a = NewUnknown();
    const auto b = NewUnknown();
    EXPECT_EQ(ZorComparable::Compare(a.Get(), b.Get()), 0);
    // Both hash to the bare class id, so every unknown hashes the same.
    EXPECT_EQ(ZorComparable::Hash(a.Get()), CZorAcrUnknown::kClassId);
    EXPECT_EQ(ZorComparable::Hash(b.Get()), CZorAcrUnknown::kClassId);

    CZorPtr<IZorAcrValue> d;
    // The unknowns compare equal, so one differentiated by the other gives 1, while a proxy gives
    // 0.
    a->Derivative(b.Get(), d);
    const auto one = CZorPtr<IZorAcrConstant>::Query(d);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Value(), 1);
    const CZorPtr<IZorAcrProxy> x = ZorNew<CZorAcrProxy>(u"x");
    a->Derivative(x.Get(), d);
    EXPECT_TRUE(ZorAcIsZeroConstant(d.Get()));
}

} // namespace
