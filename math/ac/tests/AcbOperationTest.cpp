/*
 * Tests the bool factories MakeBoolEqual, MakeBoolNotEqual, MakeBoolAnd and MakeBoolOr.
 * kLogicOperations describes each one once: its class id, its text, a folding table for constant
 * and absent operands, and a truth table. The table-driven tests build every operand pairing with
 * OperandOf and check the result against that row. Further tests cover short-circuit evaluation
 * and failures, absent operands inside nodes, operands of the wrong kind, structural comparison
 * and Rebuild.
 */
#include "math/ac/Functions/Atomic/Bool/AcbArithmetic/AcbOperation.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Functions/Atomic/Bool/AcbConstant.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "math/ac/tests/AcTestSupport.h"
#include "math/ac/tests/AcValueProbes.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using zor_ac_test::FailureCode;
using zor_ac_test::NewProbeBool;
using zor_ac_test::TextOf;

using AcbOperationTest = ZorLeakCheckTest;

using Factory = CZorPtr<IZorAcbValue> (*)(IZorBase*, IZorBase*);

// Expected behaviour of one factory, read by both table-driven tests.
struct LogicOperation {
    Factory make;
    uint64_t classId;
    const char16_t* text;
    // What the factory gives for a left (row) and right (column) operand,
    // each absent, false, true or a node (A, F, T, N): T or F for a
    // constant, N for a node.
    std::array<const char*, 4> folding;
    // What a node over two bool nodes gives for (false, false), (false,
    // true), (true, false), (true, true).
    const char* truth;
};

// In every row an absent operand reads as false; for Equal, absent against true gives F and absent
// against absent gives T. And folds to false when either side is false or absent, and Or folds to
// true when either side is true. A true operand of And, or a false or absent operand of Or, placed
// beside a node still yields a node rather than returning that node.
const std::array<LogicOperation, 4> kLogicOperations{{
    {MakeBoolEqual, 0x9620e32ce152427e, u"Bool[1792]", {"TTFN", "TTFN", "FFTN", "NNNN"}, "TFFT"},
    {MakeBoolNotEqual, 0x9620e32ce152427f, u"Bool[1793]", {"FFTN", "FFTN", "TTFN", "NNNN"}, "FTTF"},
    {MakeBoolAnd, 0x9620e32ce152437e, u"Bool[2048]", {"FFFF", "FFFF", "FFTN", "FFNN"}, "FFFT"},
    {MakeBoolOr, 0x9620e32ce152447e, u"Bool[2304]", {"FFTN", "FFTN", "TTTT", "NNTN"}, "FTTT"},
}};

// Gives the value of a bool constant, or nullopt when the result does not answer IZorAcbConstant,
// as a node does not.
std::optional<bool> LogicConstantValue(const CZorPtr<IZorAcbValue>& value)
{
    const auto constant = CZorPtr<IZorAcbConstant>::Query(value);
    return constant ? std::optional<bool>(constant->Value()) : std::nullopt;
}

// A, F, T or N as an operand; a node is a fresh probe.
CZorPtr<IZorAcbValue> OperandOf(char kind, bool probeValue = true)
{
    switch (kind) {
    case 'F':
        return MakeBoolConstant(false);
    case 'T':
        return MakeBoolConstant(true);
    case 'N':
        return CZorPtr<IZorAcbValue>(NewProbeBool(probeValue)->AsValue());
    default:
        // Any other kind, 'A' in the tests, gives an empty pointer, which stands for the absent
        // operand.
        return {};
    }
}

TEST_F(AcbOperationTest, FoldsWhatIsKnownAndKeepsOperandsInNodes)
{
    constexpr char kKinds[] = "AFTN";
    for (const auto& operation : kLogicOperations) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Names the operation and the row and column kinds in any failure, for example
                // "TN" for a true left operand and a node right operand.
                SCOPED_TRACE(testing::Message() << std::hex << operation.classId << " " << kKinds[row]
                                                << kKinds[column]);
                const auto left = OperandOf(kKinds[row]);
                const auto right = OperandOf(kKinds[column]);
                ZorTraceCapture traces;
                const auto result = operation.make(left.Get(), right.Get());
                EXPECT_EQ(traces.Count(), 0u);
                const char expected = operation.folding[row][column];
                if (expected != 'N') {
                    EXPECT_EQ(LogicConstantValue(result), std::optional<bool>(expected == 'T'));
                    continue;
                }
                const auto node = CZorPtr<IZorAcbOperation>::Query(result);
                ASSERT_TRUE(node);
                CZorPtr<IZorAcbValue> heldLeft;
                CZorPtr<IZorAcbValue> heldRight;
                node->Left(heldLeft);
                node->Right(heldRight);
                // A node holds the very operand objects it was given, compared by address.
                EXPECT_EQ(heldLeft.Get(), left.Get());
                EXPECT_EQ(heldRight.Get(), right.Get());
            }
        }
    }
}

TEST_F(AcbOperationTest, NodesEvaluateTheirTruthTable)
{
    for (const auto& operation : kLogicOperations) {
        const auto left = NewProbeBool(false);
        const auto right = NewProbeBool(false);
        const auto node = operation.make(left->AsValue(), right->AsValue());
        EXPECT_EQ(TextOf(node.Get()), operation.text);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(node)->GetClassId(), operation.classId);
        // The op code is the class id minus 0x9620e32ce1523b7e. For Equal, 0x...427e minus
        // 0x...3b7e is 0x700, which the text shows in decimal as 1792. NotEqual, And and Or give
        // 0x701, 0x800 and 0x900, that is 1793, 2048 and 2304.
        EXPECT_EQ(CZorPtr<IZorAcbOperation>::Query(node)->OpCode(), operation.classId - 0x9620e32ce1523b7e);
        // A node over two probe nodes costs 3; with one operand absent it costs 2.
        EXPECT_EQ(node->Cost(), 3.0);
        for (int i = 0; i < 4; ++i) {
            // i follows the order of the truth string: left is true for i = 2 and 3, right is true
            // for i = 1 and 3, so i = 2 is (true, false).
            left->SetValue(i >= 2);
            right->SetValue(i % 2 == 1);
            ZorAcEvaluationContext context;
            EXPECT_EQ(node->Evaluate(context), operation.truth[i] == 'T') << std::hex << operation.classId << " " << i;
            EXPECT_FALSE(context.Failed());
        }
    }
}

TEST_F(AcbOperationTest, ShortCircuitAndFailureLeaveTheRightAlone)
{
    // Each row sets the left probe's value and whether it fails, then checks the result and how
    // often the right probe ran. And stops on a false left and Or stops on a true left. A failing
    // left gives false with the probe's code for all four operations, and the right never runs.
    const struct {
        Factory make;
        bool left;
        bool leftFails;
        bool expected;
        int rightEvaluations;
    } rows[] = {
        {MakeBoolAnd, false, false, false, 0},
        {MakeBoolAnd, true, false, true, 1},
        {MakeBoolOr, true, false, true, 0},
        {MakeBoolOr, false, false, true, 1},
        {MakeBoolAnd, true, true, false, 0},
        {MakeBoolOr, false, true, false, 0},
        {MakeBoolEqual, false, true, false, 0},
        {MakeBoolNotEqual, true, true, false, 0},
    };
    for (const auto& row : rows) {
        const auto left = NewProbeBool(row.left);
        const auto right = NewProbeBool(true);
        left->SetFails(row.leftFails);
        const auto node = row.make(left->AsValue(), right->AsValue());
        ZorAcEvaluationContext context;
        SCOPED_TRACE(testing::Message() << (&row - rows));
        EXPECT_EQ(node->Evaluate(context), row.expected);
        EXPECT_EQ(right->Evaluations(), row.rightEvaluations);
        EXPECT_EQ(FailureCode(context), row.leftFails ? zor_ac_test::kProbeCode : 0u);
    }

    // A failing right: false, whatever the left said.
    for (const Factory make : {MakeBoolAnd, MakeBoolOr, MakeBoolEqual, MakeBoolNotEqual}) {
        const auto left = NewProbeBool(true);
        const auto right = NewProbeBool(true);
        right->SetFails(true);
        const auto node = make(left->AsValue(), right->AsValue());
        ZorAcEvaluationContext context;
        const bool value = node->Evaluate(context);
        if (make == MakeBoolOr) {
            EXPECT_TRUE(value);  // decided by the left, the right never ran
            EXPECT_EQ(right->Evaluations(), 0);
        } else {
            // And, Equal and NotEqual must evaluate the right, so its failure decides: false, with
            // the probe's code.
            EXPECT_FALSE(value);
            EXPECT_EQ(FailureCode(context), zor_ac_test::kProbeCode);
        }
    }
}

TEST_F(AcbOperationTest, AbsentOperandsInNodesReadFalse)
{
    const auto b = NewProbeBool(true);
    // Or with an absent side is not folded, as kLogicOperations shows, so a node is built over the
    // single probe.
    const auto orAbsentLeft = MakeBoolOr(nullptr, b->AsValue());
    const auto orAbsentRight = MakeBoolOr(b->AsValue(), nullptr);
    const auto equalAbsent = MakeBoolEqual(b->AsValue(), nullptr);
    ASSERT_TRUE(CZorPtr<IZorAcbOperation>::Query(orAbsentLeft));
    EXPECT_EQ(orAbsentLeft->Cost(), 2.0);
    for (const bool value : {false, true}) {
        b->SetValue(value);
        ZorAcEvaluationContext context;
        EXPECT_EQ(orAbsentLeft->Evaluate(context), value);
        EXPECT_EQ(orAbsentRight->Evaluate(context), value);
        // Absent evaluates as false inside a node, so Or gives b's value and Equal gives its
        // negation.
        EXPECT_EQ(equalAbsent->Evaluate(context), !value);
    }
}

TEST_F(AcbOperationTest, DecidedOperandsAreNeverExamined)
{
    const auto real = ZorAcMakeRealConstant(3);
    ZorTraceCapture traces;
    // The false left decides And, so the real right is neither type-checked nor traced. Likewise,
    // an absent right decides And and a true right decides Or, whatever stands on the other side.
    EXPECT_EQ(LogicConstantValue(MakeBoolAnd(MakeBoolConstant(false).Get(), real.Get())), std::optional<bool>(false));
    EXPECT_EQ(LogicConstantValue(MakeBoolAnd(real.Get(), nullptr)), std::optional<bool>(false));
    EXPECT_EQ(LogicConstantValue(MakeBoolOr(real.Get(), MakeBoolConstant(true).Get())), std::optional<bool>(true));
    EXPECT_EQ(traces.Count(), 0u);

    // Where the node must be built, a real is the wrong kind.
    EXPECT_FALSE(MakeBoolAnd(MakeBoolConstant(true).Get(), real.Get()));
    EXPECT_FALSE(MakeBoolOr(nullptr, real.Get()));
    EXPECT_FALSE(MakeBoolEqual(real.Get(), MakeBoolConstant(true).Get()));
    // Once a node must be built, each real operand is refused with an empty result and one trace,
    // three in all.
    EXPECT_EQ(traces.Count(), 3u);
}

TEST_F(AcbOperationTest, StructureAndRebuild)
{
    const auto a = NewProbeBool(true);
    const auto b = NewProbeBool(true);
    const auto both = MakeBoolAnd(a->AsValue(), b->AsValue());
    // Comparison and hash go by operation and operands, so two separate builds over the same
    // probes are equal, while swapped operands differ.
    EXPECT_EQ(ZorComparable::Compare(both.Get(), MakeBoolAnd(a->AsValue(), b->AsValue()).Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(both.Get()), ZorComparable::Hash(MakeBoolAnd(a->AsValue(), b->AsValue()).Get()));
    // And sorts before Or, which matches its smaller class id and op code.
    EXPECT_LT(ZorComparable::Compare(both.Get(), MakeBoolOr(a->AsValue(), b->AsValue()).Get()), 0);
    EXPECT_NE(ZorComparable::Compare(both.Get(), MakeBoolAnd(b->AsValue(), a->AsValue()).Get()), 0);

    XZorArray::Builder builder;
    XZorArray::New(builder);
    XZorArray::Append(builder, MakeBoolConstant(true).Get());
    XZorArray::Append(builder, b->AsValue());
    CZorPtr<IZorArray> operands;
    XZorArray::Freeze(builder, operands);
    CZorPtr<IZorAcFunction> rebuilt;
    // Rebuild takes the new operands from the array, left first, and folds them as the factory
    // does. A true left beside a node keeps an And node but folds an Or to true.
    both->Rebuild(operands.Get(), rebuilt);
    // A true left keeps the node.
    const auto node = CZorPtr<IZorAcbOperation>::Query(rebuilt);
    ASSERT_TRUE(node);
    CZorPtr<IZorAcbValue> left;
    node->Left(left);
    EXPECT_EQ(LogicConstantValue(left), std::optional<bool>(true));

    const auto either = MakeBoolOr(a->AsValue(), b->AsValue());
    either->Rebuild(operands.Get(), rebuilt);
    EXPECT_EQ(LogicConstantValue(CZorPtr<IZorAcbValue>::Query(rebuilt)), std::optional<bool>(true));
}

} // namespace
