/*
 * Tests how MakeStringSum simplifies its terms. Null terms are dropped. Nested sums are flattened.
 * Empty constants vanish, and adjacent constants merge into one while the order of terms is kept.
 * What is left becomes an empty constant, the single remaining term itself, or a sum. Evaluation
 * joins the terms' strings in order and stops at the first failing term.
 */
#include "math/ac/Functions/Structures/String/StringArithmetic/StringSum/AcStringSum.h"

#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringProxy/AcStringProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {
using zor_ac_test::Str;
using zor_ac_test::TextOf;

class AcStringSumTest : public ZorLeakCheckTest {
protected:
    // Freezes the terms into an array in the given order and builds the sum from it.
    CZorPtr<IZorAcStringVariable> Sum(std::initializer_list<IZorBase*> terms)
    {
        return MakeStringSum(XZorArray::Of(terms).Get());
    }

    // The texts of a sum's terms; a lone result counts as one term.
    std::vector<std::u16string> TermTexts(const CZorPtr<IZorAcStringVariable>& result)
    {
        std::vector<std::u16string> texts;
        const auto sum = CZorPtr<IZorAcStringSum>::Query(result);
        if (!sum) {
            texts.push_back(TextOf(result.Get()));
            return texts;
        }
        CZorPtr<IZorArray> terms;
        sum->Terms(terms);
        for (uint64_t i = 0; i < terms->GetCount(); ++i)
            texts.push_back(TextOf(ZorArrayGetAs<IZorAcFunction>(terms.Get(), i).Get()));
        return texts;
    }

    std::u16string Evaluated(const CZorPtr<IZorAcStringVariable>& s, ZorAcEvaluationContext& context)
    {
        CZorPtr<IZorString> out;
        s->Evaluate(context, out);
        // A result is present exactly when the context has not failed.
        EXPECT_EQ(static_cast<bool>(out), !context.Failed());
        return Str(out);
    }

    const CZorPtr<IZorAcStringConstant> a_ = MakeStringConstant(u"a");
    const CZorPtr<IZorAcStringConstant> b_ = MakeStringConstant(u"b");
    const CZorPtr<IZorAcStringConstant> c_ = MakeStringConstant(u"c");
    const CZorPtr<IZorAcStringConstant> empty_ = MakeStringConstant(u"");
    const CZorPtr<IZorAcStringProxy> p_ = ZorNew<CZorAcStringProxy>(u"_CurrentSymbol");
    const CZorPtr<IZorAcStringProxy> q_ = ZorNew<CZorAcStringProxy>(u"_CurrentSymbol");
    // Each proxy's unique name, used to spot it among the term texts.
    const std::u16string p = TextOf(p_.Get());
    const std::u16string q = TextOf(q_.Get());
};

TEST_F(AcStringSumTest, NothingLeftIsTheEmptyConstant)
{
    // A null array, no terms, and only empty constants all end as one empty constant.
    for (const auto& result : {MakeStringSum(nullptr), Sum({}), Sum({empty_.Get(), empty_.Get()})}) {
        ASSERT_TRUE(CZorPtr<IZorAcStringConstant>::Query(result));
        EXPECT_EQ(TextOf(result.Get()), u"");
    }
}

TEST_F(AcStringSumTest, SingleTermIsReturnedItself)
{
    EXPECT_EQ(Sum({a_.Get()}).Get(), a_.Get());
    // Empty constants are dropped first, so a lone remaining proxy is returned itself.
    EXPECT_EQ(Sum({p_.Get(), empty_.Get()}).Get(), p_.Get());
    EXPECT_EQ(Sum({empty_.Get(), p_.Get(), empty_.Get()}).Get(), p_.Get());
}

TEST_F(AcStringSumTest, RunsOfConstantsMergeAndTheOrderStays)
{
    const auto abc = Sum({a_.Get(), b_.Get(), c_.Get()});
    ASSERT_TRUE(CZorPtr<IZorAcStringConstant>::Query(abc));
    EXPECT_EQ(TextOf(abc.Get()), u"abc");

    const auto s = Sum({a_.Get(), p_.Get(), b_.Get(), c_.Get()});
    // For a, p, b, c the adjacent b and c merge into "bc", but nothing merges across the proxy.
    EXPECT_EQ(TermTexts(s), (std::vector<std::u16string>{u"a", p, u"bc"}));
    // The sum's own text is "+".
    EXPECT_EQ(TextOf(s.Get()), u"+");
    EXPECT_EQ(s->Cost(), 5);
    // The empty constant between b and c vanishes, which lets b and c merge.
    EXPECT_EQ(TermTexts(Sum({p_.Get(), b_.Get(), empty_.Get(), c_.Get(), q_.Get(), a_.Get()})),
              (std::vector<std::u16string>{p, u"bc", q, u"a"}));
}

TEST_F(AcStringSumTest, SumsAreFlattenedAndTheirConstantsMeetNeighbours)
{
    const auto ap = Sum({a_.Get(), p_.Get()});
    // The terms of a nested sum are spliced into the outer one.
    EXPECT_EQ(TermTexts(Sum({ap.Get(), c_.Get()})), (std::vector<std::u16string>{u"a", p, u"c"}));

    const auto pa = Sum({p_.Get(), a_.Get()});
    const auto bq = Sum({b_.Get(), q_.Get()});
    // The trailing a of pa, the c, and the leading b of bq meet after flattening and merge into
    // "acb".
    EXPECT_EQ(TermTexts(Sum({pa.Get(), c_.Get(), bq.Get()})), (std::vector<std::u16string>{p, u"acb", q}));
    // Nested two deep, with nothing between the constants but sums.
    const auto inner = Sum({ap.Get(), b_.Get()});
    // inner flattens to a, p, b, and the second sum adds c, q, so b and c merge across the sum
    // boundary.
    EXPECT_EQ(TermTexts(Sum({inner.Get(), Sum({c_.Get(), q_.Get()}).Get()})),
              (std::vector<std::u16string>{u"a", p, u"bc", q}));
}

TEST_F(AcStringSumTest, AbsentTermsAreTracedAndDropped)
{
    ZorTraceCapture traces;
    // Null terms are dropped and traced, not kept as terms.
    const auto s = Sum({nullptr, a_.Get(), nullptr, p_.Get()});
    EXPECT_EQ(TermTexts(s), (std::vector<std::u16string>{u"a", p}));
    EXPECT_GT(traces.Count(), 0u);
}

TEST_F(AcStringSumTest, EqualSumsCompareEqualAndRebuildFoldsAgain)
{
    const auto s1 = Sum({a_.Get(), p_.Get()});
    // A new constant with the same text makes an equal sum.
    const auto s2 = Sum({MakeStringConstant(u"a").Get(), p_.Get()});
    EXPECT_EQ(ZorComparable::Compare(s1.Get(), s2.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(s1.Get()), ZorComparable::Hash(s2.Get()));
    EXPECT_NE(ZorComparable::Compare(s1.Get(), Sum({a_.Get(), q_.Get()}).Get()), 0);

    CZorPtr<IZorArray> operands;
    s1->Operands(operands);
    CZorPtr<IZorArray> terms;
    CZorPtr<IZorAcStringSum>::Query(s1)->Terms(terms);
    // Operands and Terms hand back the same array object.
    EXPECT_EQ(operands.Get(), terms.Get());

    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuilding from constants alone folds them into one constant, not a sum.
    s1->Rebuild(XZorArray::Of({b_.Get(), c_.Get()}).Get(), rebuilt);
    ASSERT_TRUE(CZorPtr<IZorAcStringConstant>::Query(rebuilt));
    EXPECT_EQ(TextOf(rebuilt.Get()), u"bc");
}

TEST_F(AcStringSumTest, EvaluatesTheTermsInOrder)
{
    const auto s = Sum({a_.Get(), p_.Get(), b_.Get(), q_.Get()});
    p_->SetValue(XZorString::Of(u"X").Get());
    q_->SetValue(XZorString::Of(u"").Get());
    ZorAcEvaluationContext context;
    // q's empty string adds nothing, so the result is "aXb".
    EXPECT_EQ(Evaluated(s, context), u"aXb");
    EXPECT_FALSE(context.Failed());

    // A placeholder without a value is unexpected but not a failure.
    p_->SetValue(nullptr);
    ZorTraceCapture traces;
    EXPECT_EQ(Evaluated(s, context), u"ab");
    EXPECT_FALSE(context.Failed());
    // Exactly one trace, for the one term without a value.
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(AcStringSumTest, FailingTermStopsTheSum)
{
    const auto s = Sum({a_.Get(), p_.Get(), q_.Get()});
    const auto rc = ZorRcNew(ZOR_SITE("AcStringSumTest.cpp:Fail"), 0x77, 0x4001);
    p_->SetError(rc.Get());
    // A later failure would replace the code; the sum must stop at the first.
    q_->SetError(ZorRcNew(ZOR_SITE("AcStringSumTest.cpp:Later"), 0x77, 0x4002).Get());
    ZorAcEvaluationContext context;
    CZorPtr<IZorString> out = XZorString::Of(u"stale");
    // out starts non-null so the test can show that a failure clears it.
    s->Evaluate(context, out);
    EXPECT_FALSE(out);
    // The context holds the first error, p's, not q's.
    EXPECT_EQ(context.Error(), rc.Get());
}

} // namespace
