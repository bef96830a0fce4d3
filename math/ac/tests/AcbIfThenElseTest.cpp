/*
 * Tests ZorAcbIfThenElse, which builds a conditional from a condition and two branches and reports
 * a failure through a code passed by reference. A constant condition returns the chosen branch
 * unchanged, whatever its kind. A variable condition needs real branches and yields a
 * CZorAcrIfThenElse node. Missing parts are traced rather than given a code.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbIfThenElse.h"

#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrArithmetic/AcrIfThenElse/AcrIfThenElse.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Structures/String/StringPrimitives/StringConstant/AcStringConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using zor_ac_test::NewProbeBool;
using zor_ac_test::NewProbeReal;

class AcbIfThenElseTest : public ZorLeakCheckTest {
protected:
    CZorPtr<IZorAcOperator> Build(IZorBase* condition, IZorBase* thenBranch, IZorBase* elseBranch)
    {
        // The code is preset to a nonzero value, so a later 0 shows that the factory cleared it.
        code_ = 0xdead;
        return ZorAcbIfThenElse(condition, thenBranch, elseBranch, code_);
    }

    uint32_t code_ = 0;
    const CZorPtr<IZorAcbValue> true_ = MakeBoolConstant(true);
    const CZorPtr<IZorAcbValue> false_ = MakeBoolConstant(false);
    const CZorPtr<IZorAcbValue> condition_ = CZorPtr<IZorAcbValue>(NewProbeBool(true)->AsValue());
    const CZorPtr<IZorAcrValue> x_ = CZorPtr<IZorAcrValue>(NewProbeReal(4)->AsValue());
    const CZorPtr<IZorAcStringConstant> s_ = MakeStringConstant(u"s");
};

TEST_F(AcbIfThenElseTest, ConstantConditionPicksTheBranchItselfWhateverItsKind)
{
    EXPECT_TRUE(ZorComparable::IsSame(Build(true_.Get(), s_.Get(), x_.Get()).Get(), s_.Get()));
    EXPECT_EQ(code_, 0u);
    EXPECT_TRUE(ZorComparable::IsSame(Build(false_.Get(), s_.Get(), x_.Get()).Get(), x_.Get()));
    EXPECT_EQ(code_, 0u);
    // The chosen false branch is absent, so the result is empty, yet no code is set.
    EXPECT_FALSE(Build(false_.Get(), x_.Get(), nullptr));
    EXPECT_EQ(code_, 0u);
}

TEST_F(AcbIfThenElseTest, BranchThatIsNotRealIsATypeMismatch)
{
    EXPECT_FALSE(Build(condition_.Get(), x_.Get(), s_.Get()));
    // 0x301C is the code that AccErrorTextTest lists as Type mismatch; a string branch is refused
    // whether the other branch is real or absent.
    EXPECT_EQ(code_, 0x301Cu);
    EXPECT_FALSE(Build(condition_.Get(), s_.Get(), nullptr));
    EXPECT_EQ(code_, 0x301Cu);
}

TEST_F(AcbIfThenElseTest, VariableConditionBuildsANodeKeepingAnAbsentBranch)
{
    const auto made = Build(condition_.Get(), x_.Get(), nullptr);
    EXPECT_EQ(code_, 0u);
    const auto node = CZorPtr<IZorAcrValue>::Query(made);
    ASSERT_TRUE(node);
    EXPECT_EQ(CZorPtr<IZorClassId>::Query(node)->GetClassId(), CZorAcrIfThenElse::kClassId);
    CZorPtr<IZorArray> operands;
    node->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 3u);
    // The absent else branch keeps its slot as an empty third operand.
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(operands.Get(), 2));
}

TEST_F(AcbIfThenElseTest, MissingPartsAreTraced)
{
    ZorTraceCapture traces;
    EXPECT_TRUE(ZorComparable::IsSame(Build(nullptr, s_.Get(), x_.Get()).Get(), x_.Get()));
    EXPECT_EQ(code_, 0u);
    EXPECT_FALSE(Build(nullptr, x_.Get(), nullptr));
    EXPECT_FALSE(Build(condition_.Get(), nullptr, nullptr));
    EXPECT_FALSE(Build(true_.Get(), nullptr, nullptr));
    EXPECT_EQ(code_, 0u);
    // There is one trace per build above. An absent condition picks the else branch as false
    // would. Absent branches under a variable or true condition give no result. None of these
    // builds sets the code.
    EXPECT_EQ(traces.Count(), 4u);
}

} // namespace
