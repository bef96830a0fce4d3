/*
 * Tests the real function that MakeDateInterval builds over a date function, which gives the
 * seconds from 2000 to the date's UTC time, whatever its offset. Over a date proxy it reads the
 * proxy's current value or error at each evaluation. Over a date constant, over null or over an
 * empty constant it folds to a real constant. Over something that is no date function it traces
 * once and gives 0. The tests also cover its derivative, comparison, operands and Rebuild through
 * the factory.
 */
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxyInterval.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Times/Date.h"
#include "core/common/Values/Integers.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateConstant/AcDateConstant.h"
#include "math/ac/Functions/Structures/Date/DatePrimitives/DateProxy/AcDateProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TimeSpans.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using zor_ac_test::TextOf;

class AcDateProxyIntervalTest : public ZorLeakCheckTest {
protected:
    // A non-constant gives -1 and a failed expectation, so it can never pass a check that expects
    // 0 or 1.
    static double ConstantValue(const CZorPtr<IZorAcrValue>& function)
    {
        const auto constant = CZorPtr<IZorAcrConstant>::Query(function);
        EXPECT_TRUE(constant) << "not a constant";
        return constant ? constant->Value() : -1;
    }

    const CZorPtr<IZorAcDateProxy> date_ = ZorNew<CZorAcDateProxy>(u"_CurrentDate");
    // Built once per test over date_; later SetValue and SetError calls on date_ change what
    // interval_ evaluates to.
    const CZorPtr<IZorAcrValue> interval_ = MakeDateInterval(date_.Get());
};

TEST_F(AcDateProxyIntervalTest, SecondsSince2000WhateverTheOffset)
{
    EXPECT_EQ(TextOf(interval_.Get()), u"DateProxyInterval");
    EXPECT_EQ(interval_->Cost(), 10);
    EXPECT_EQ(interval_->ValueType(), ZorAcValueType::kReal);

    ZorAcEvaluationContext context;
    // Before date_ has any value, evaluation gives 0 and does not fail.
    EXPECT_EQ(interval_->Evaluate(context), 0.0);
    EXPECT_FALSE(context.Failed());

    const struct {
        int64_t time;
        int64_t offset;
        double seconds;
    } rows[] = {
        {kDay, 0, 86400.0},
        {kDay, -5 * 3600000000LL, 86400.0},
        {-1500000, 0, -1.5},
        // The missing-time mark is just another count of microseconds.
        {INT64_MIN, 0, static_cast<double>(INT64_MIN) / 1e6},
    };
    // Microseconds divided by 1e6: kDay gives 86400 at either offset, and -1500000 gives -1.5.
    for (const auto& row : rows) {
        date_->SetValue(XZorDate::New(row.time, row.offset).Get());
        EXPECT_EQ(interval_->Evaluate(context), row.seconds);
        EXPECT_FALSE(context.Failed());
    }
}

TEST_F(AcDateProxyIntervalTest, FailingDateGivesZeroAndItsCode)
{
    date_->SetValue(XZorDate::New(kDay, 0).Get());
    const auto rc = ZorRcNew(ZOR_SITE("AcDateProxyIntervalTest.cpp:Fail"), 0x55, 0x4001);
    // The error takes over from the value set just before: evaluation gives 0 and puts that same
    // rc into the context.
    date_->SetError(rc.Get());
    ZorAcEvaluationContext context;
    EXPECT_EQ(interval_->Evaluate(context), 0.0);
    EXPECT_EQ(context.Error(), rc.Get());

    date_->SetValue(XZorDate::New(kDay, 0).Get());
    // The new value drops the error. Clear empties the context, so Failed reflects only the next
    // evaluation.
    context.Clear();
    EXPECT_EQ(interval_->Evaluate(context), 86400.0);
    EXPECT_FALSE(context.Failed());
}

TEST_F(AcDateProxyIntervalTest, ConstantsAndAbsenceFold)
{
    const auto date = XZorDate::New(1500000, 3600000000);
    const CZorPtr<IZorAcDateConstant> constant = ZorNew<CZorAcDateConstant>(static_cast<IZorBase*>(date.Get()));
    const auto folded = MakeDateInterval(constant.Get());
    // 1500000 µs at +1 h folds to Const[1.5]; the offset is ignored.
    EXPECT_EQ(TextOf(folded.Get()), u"Const[1.5]");
    EXPECT_EQ(ConstantValue(MakeDateInterval(nullptr)), 0.0);
    const CZorPtr<IZorAcDateConstant> empty = ZorNew<CZorAcDateConstant>(nullptr);
    EXPECT_EQ(ConstantValue(MakeDateInterval(empty.Get())), 0.0);

    // Something that is no date function is never wrapped.
    ZorTraceCapture traces;
    const auto box = ZorNew<CZorInteger>(3);
    // An integer box is no date function: the result is 0, with exactly one trace.
    EXPECT_EQ(ConstantValue(MakeDateInterval(box->AsBase())), 0.0);
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcDateProxyIntervalTest, DifferentiatesOnlyAgainstItself)
{
    // A second interval over the same proxy. The other interval's proxy carries the same name, yet
    // its derivative is 0, so the variable is matched by the proxy object and not by its name.
    const auto sameDate = MakeDateInterval(date_.Get());
    const CZorPtr<IZorAcDateProxy> otherDate = ZorNew<CZorAcDateProxy>(u"_CurrentDate");
    const auto otherInterval = MakeDateInterval(otherDate.Get());
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    const struct {
        IZorAcrValue* variable;
        double derivative;
    } rows[] = {{interval_.Get(), 1}, {sameDate.Get(), 1}, {otherInterval.Get(), 0}, {x.Get(), 0}};
    for (const auto& row : rows) {
        CZorPtr<IZorAcrValue> d;
        interval_->Derivative(row.variable, d);
        EXPECT_EQ(ConstantValue(d), row.derivative);
    }
}

TEST_F(AcDateProxyIntervalTest, EqualOverTheSameDateAndRebuildsThroughTheFactory)
{
    EXPECT_EQ(ZorComparable::Compare(interval_.Get(), MakeDateInterval(date_.Get()).Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(interval_.Get()), ZorComparable::Hash(MakeDateInterval(date_.Get()).Get()));
    const CZorPtr<IZorAcDateProxy> other = ZorNew<CZorAcDateProxy>(u"_CurrentDate");
    // A distinct proxy with the same name makes the interval compare unequal.
    EXPECT_NE(ZorComparable::Compare(interval_.Get(), MakeDateInterval(other.Get()).Get()), 0);

    CZorPtr<IZorArray> operands;
    interval_->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 1u);
    // The only operand is date_ itself, not a copy.
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorBase>(operands.Get(), 0).Get(), date_.Get()));

    // Over a constant the rebuilt interval folds.
    const auto date = XZorDate::New(2 * kDay, 0);
    const CZorPtr<IZorAcDateConstant> constant = ZorNew<CZorAcDateConstant>(static_cast<IZorBase*>(date.Get()));
    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, constant.Get());
    CZorPtr<IZorArray> replaced;
    // A frozen one-element array holding a date constant, used as the replacement operands.
    XZorArray::Freeze(b, replaced);
    CZorPtr<IZorAcFunction> rebuilt;
    interval_->Rebuild(replaced.Get(), rebuilt);
    // Rebuilding over a constant folds: two days is 172800 seconds.
    EXPECT_EQ(ConstantValue(CZorPtr<IZorAcrValue>::Query(rebuilt)), 172800.0);

    ZorTraceCapture traces;
    // Rebuilding over its own operands gives an equal interval and traces nothing.
    interval_->Rebuild(operands.Get(), rebuilt);
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), interval_.Get()), 0);
    EXPECT_EQ(traces.Count(), 0u);
}

} // namespace
