/*
 * Tests the six real comparisons built by MakeCompareLess and its siblings. When both operands are
 * constants or absent, a factory folds the comparison to a bool constant, with an absent operand
 * read as 0. Otherwise it builds a compare node that evaluates left then right and stops at the
 * first failure. The kOperations table links each factory to its expected class id and text. The
 * tests walk that table to check folding against evaluation, node slots, structural order,
 * Rebuild, and the tracing and null result for operands that are not real.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbCompareReal.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "testing/LeakCheck.h"
#include "testing/SpecialDoubles.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

using zor_ac_test::FailureCode;
using zor_ac_test::NewProbeReal;
using zor_ac_test::TextOf;

using AcbCompareRealTest = ZorLeakCheckTest;

using Factory = CZorPtr<IZorAcbValue> (*)(IZorBase*, IZorBase*);

// One row per comparison: the factory, the class id its node must report and the node's text.
struct Operation {
    Factory make;
    uint64_t classId;
    const char16_t* text;
};

// In the order <, <=, >, >=, ==, !=.
const std::array<Operation, 6> kOperations{{
    {MakeCompareLess, 0xa9947c83e0cca3a5, u"Cmp[1536]"},
    {MakeCompareLessOrEqual, 0xa9947c83e0cca3a6, u"Cmp[1537]"},
    {MakeCompareGreater, 0xa9947c83e0cca3a7, u"Cmp[1538]"},
    {MakeCompareGreaterOrEqual, 0xa9947c83e0cca3a8, u"Cmp[1539]"},
    {MakeCompareEqual, 0xa9947c83e0cca4a5, u"Cmp[1792]"},
    {MakeCompareNotEqual, 0xa9947c83e0cca4a6, u"Cmp[1793]"},
}};

// Gives the folded truth value, or nullopt when the factory built a node rather than a constant.
std::optional<bool> CompareConstantValue(const CZorPtr<IZorAcbValue>& value)
{
    const auto constant = CZorPtr<IZorAcbConstant>::Query(value);
    return constant ? std::optional<bool>(constant->Value()) : std::nullopt;
}

// Operands known at build time fold; the same values behind probes must
// give the same answers when evaluated.
TEST_F(AcbCompareRealTest, FoldedAndEvaluatedAlike)
{
    // Each row lists the six results as letters. An absent operand reads as 0, so -0.0 against
    // absent is a tie. NaN on either side makes every comparison false except !=.
    const struct {
        std::optional<double> left;  // nullopt: absent
        std::optional<double> right;
        const char* expected;        // T or F for <, <=, >, >=, ==, !=
    } rows[] = {
        {1, 2, "TTFFFT"},
        {2, 1, "FFTTFT"},
        {2, 2, "FTFTTF"},
        {std::nullopt, std::nullopt, "FTFTTF"},
        {std::nullopt, -1, "FFTTFT"},
        {-0.0, std::nullopt, "FTFTTF"},
        {kNaN, 1, "FFFFFT"},
        {1, kNaN, "FFFFFT"},
        {std::nullopt, kNaN, "FFFFFT"},
        {-INFINITY, INFINITY, "TTFFFT"},
    };
    for (const auto& row : rows) {
        for (size_t op = 0; op < kOperations.size(); ++op) {
            SCOPED_TRACE(testing::Message() << "row " << (&row - rows) << " op " << op);
            const bool expected = row.expected[op] == 'T';
            const auto constantOf = [](const std::optional<double>& v) {
                return v ? ZorAcMakeRealConstant(*v) : CZorPtr<IZorAcrValue>();
            };
            // Constants or absents on both sides must fold straight to the expected constant.
            const auto folded = kOperations[op].make(constantOf(row.left).Get(), constantOf(row.right).Get());
            EXPECT_EQ(CompareConstantValue(folded), std::optional<bool>(expected));
            // With both sides absent there is nothing to probe, so only the folded case runs.
            if (!row.left && !row.right)
                continue;

            const auto probeOf = [](const std::optional<double>& v) {
                return v ? CZorPtr<IZorAcrValue>(NewProbeReal(*v)->AsValue()) : CZorPtr<IZorAcrValue>();
            };
            const auto node = kOperations[op].make(probeOf(row.left).Get(), probeOf(row.right).Get());
            // Probes are not constants, so a node must be built, and its evaluation must agree
            // with the folded answer without failing.
            ASSERT_FALSE(CompareConstantValue(node));
            ZorAcEvaluationContext context;
            EXPECT_EQ(node->Evaluate(context), expected);
            EXPECT_FALSE(context.Failed());
        }
    }
}

TEST_F(AcbCompareRealTest, NodeShowsItsOperationAndCountsItsOperands)
{
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    const CZorPtr<IZorAcrValue> y = ZorNew<CZorAcrProxy>(u"y");
    for (const auto& operation : kOperations) {
        const auto node = operation.make(x.Get(), y.Get());
        const auto compare = CZorPtr<IZorAcbCompareReal>::Query(node);
        ASSERT_TRUE(compare);
        EXPECT_EQ(TextOf(node.Get()), operation.text);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(node)->GetClassId(), operation.classId);
        // The opcode is the class id less a fixed base: for < that is 0xa3a5 - 0x9da5 = 0x600 =
        // 1536, the number shown in its text Cmp[1536].
        EXPECT_EQ(compare->OpCode(), operation.classId - 0xa9947c83e0cc9da5);
        // Two proxies give cost 3; the node below, with an absent left operand, costs 2.
        EXPECT_EQ(node->Cost(), 3.0);
        EXPECT_EQ(node->ValueType(), ZorAcValueType::kBool);
        // A compare node has bool value type and does not answer the real-value interface.
        EXPECT_FALSE(node->QueryInterface(IZorAcrValue::kIid));
        CZorPtr<IZorAcrValue> left;
        CZorPtr<IZorAcrValue> right;
        compare->Left(left);
        compare->Right(right);
        EXPECT_EQ(left.Get(), x.Get());
        EXPECT_EQ(right.Get(), y.Get());
    }
    const auto half = MakeCompareLess(nullptr, x.Get());
    EXPECT_EQ(half->Cost(), 2.0);
    CZorPtr<IZorArray> operands;
    // Operands keeps two slots even when one is absent, with null in the absent slot.
    half->Operands(operands);
    ASSERT_EQ(operands->GetCount(), 2u);
    EXPECT_FALSE(ZorArrayGetAs<IZorBase>(operands.Get(), 0));
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorBase>(operands.Get(), 1).Get(), x.Get()));
}

TEST_F(AcbCompareRealTest, EqualToAbsentMeansZero)
{
    const auto x = NewProbeReal(0);
    // Equality to an absent operand is equality to zero: 0 and -0 match, while 1e-300 and NaN do
    // not.
    const auto isZero = MakeCompareEqual(x->AsValue(), nullptr);
    for (const auto& [value, expected] :
         {std::pair{0.0, true}, std::pair{-0.0, true}, std::pair{1e-300, false}, std::pair{kNaN, false}}) {
        x->SetValue(value);
        ZorAcEvaluationContext context;
        EXPECT_EQ(isZero->Evaluate(context), expected) << value;
    }
}

TEST_F(AcbCompareRealTest, FailingOperandStopsTheComparison)
{
    const auto left = NewProbeReal(0);
    const auto right = NewProbeReal(0);
    // The left operand is evaluated first, and its failure returns false before the right is
    // asked.
    const auto node = MakeCompareLessOrEqual(left->AsValue(), right->AsValue());
    left->SetFails(true);
    ZorAcEvaluationContext context;
    EXPECT_FALSE(node->Evaluate(context));
    EXPECT_EQ(FailureCode(context), zor_ac_test::kProbeCode);
    EXPECT_EQ(right->Evaluations(), 0);

    left->SetFails(false);
    right->SetFails(true);
    context.Clear();
    // Each run evaluates the left again, so its count reaches 2 before the right side fails.
    EXPECT_FALSE(node->Evaluate(context));
    EXPECT_EQ(FailureCode(context), zor_ac_test::kProbeCode);
    EXPECT_EQ(left->Evaluations(), 2);
}

TEST_F(AcbCompareRealTest, StructuralOrderByClassThenOperands)
{
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    const CZorPtr<IZorAcrValue> y = ZorNew<CZorAcrProxy>(u"y");
    const auto less = MakeCompareLess(x.Get(), y.Get());
    const auto sameLess = MakeCompareLess(x.Get(), y.Get());
    EXPECT_EQ(ZorComparable::Compare(less.Get(), sameLess.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(less.Get()), ZorComparable::Hash(sameLess.Get()));
    // Order goes by class first, so < sorts before <=; swapped or absent operands give a different
    // node.
    EXPECT_LT(ZorComparable::Compare(less.Get(), MakeCompareLessOrEqual(x.Get(), y.Get()).Get()), 0);
    EXPECT_NE(ZorComparable::Compare(less.Get(), MakeCompareLess(y.Get(), x.Get()).Get()), 0);
    EXPECT_NE(ZorComparable::Compare(less.Get(), MakeCompareLess(x.Get(), nullptr).Get()), 0);
}

TEST_F(AcbCompareRealTest, RebuildFoldsAgain)
{
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    const auto node = MakeCompareGreater(x.Get(), ZorAcMakeRealConstant(1).Get());
    CZorPtr<IZorAcFunction> rebuilt;
    // Constants 2 and 1 in place of the operands fold to 2 > 1, which is true.
    node->Rebuild(XZorArray::Of({ZorAcMakeRealConstant(2).Get(), ZorAcMakeRealConstant(1).Get()}).Get(), rebuilt);
    EXPECT_EQ(CompareConstantValue(CZorPtr<IZorAcbValue>::Query(rebuilt)), std::optional<bool>(true));

    CZorPtr<IZorArray> operands;
    node->Operands(operands);
    // Rebuilding from its own operands gives a node equal to the original.
    node->Rebuild(operands.Get(), rebuilt);
    EXPECT_EQ(ZorComparable::Compare(rebuilt.Get(), node.Get()), 0);

    // One element: traced, and the missing right reads as 0; a bool
    // element is of the wrong kind and reads as absent too.
    ZorTraceCapture traces;
    // With the right side missing, -1 > 0 folds to false, and the short array is traced.
    node->Rebuild(XZorArray::Of({ZorAcMakeRealConstant(-1).Get()}).Get(), rebuilt);
    EXPECT_EQ(CompareConstantValue(CZorPtr<IZorAcbValue>::Query(rebuilt)), std::optional<bool>(false));
    EXPECT_GT(traces.Count(), 0u);
    traces.Clear();
    // The bool element reads as absent, so the result is 1 > 0, true, and nothing is traced.
    node->Rebuild(XZorArray::Of({ZorAcMakeRealConstant(1).Get(), MakeBoolConstant(true).Get()}).Get(), rebuilt);
    EXPECT_EQ(CompareConstantValue(CZorPtr<IZorAcbValue>::Query(rebuilt)), std::optional<bool>(true));
    EXPECT_EQ(traces.Count(), 0u);
}

TEST_F(AcbCompareRealTest, OperandOfAnotherKindIsTracedAndGivesNull)
{
    const CZorPtr<IZorAcrValue> x = ZorNew<CZorAcrProxy>(u"x");
    ZorTraceCapture traces;
    // A bool operand on either side yields null instead of a node, with one trace each.
    EXPECT_FALSE(MakeCompareLess(MakeBoolConstant(true).Get(), x.Get()));
    EXPECT_FALSE(MakeCompareEqual(x.Get(), MakeBoolConstant(false).Get()));
    EXPECT_EQ(traces.Count(), 2u);
}

} // namespace
