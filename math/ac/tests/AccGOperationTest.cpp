/*
 * Tests CZorAccGOperation, the generic node that Parse builds from text. Nodes compare and hash by
 * code, leaf text and operands, but never by source location, and a node orders against another
 * class by class id. The tests also cover the builders FromToken, MakeSingle and Make, which turn
 * lexer tokens into leaves and nodes, the interfaces a node answers, and ZorAccRcAtNode, which
 * places an error at a node's location.
 */
#include "math/ac/Compiler/GenericOperations/GOperation/AccGOperation.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/GenericOperations/GOperation/AccRcAtNode.h"
#include "math/ac/Functions/Atomic/Real/AcrConstant.h"
#include "testing/AccParseTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using zor_ac_test::Inspect;
using zor_ac_test::Parse;
using zor_ac_test::Shape;

using AccGOperationTest = ZorLeakCheckTest;

CZorPtr<IZorAccGOperation> ParseOk(std::u16string_view text)
{
    CZorPtr<IZorRc> rc;
    auto root = Parse(text, rc);
    // This is EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns
    // a value; the root is returned even if a code came back.
    EXPECT_FALSE(rc);
    return root;
}

TEST_F(AccGOperationTest, LocationsNeverTakePartInComparisonOrHash)
{
    const auto here = ParseOk(u"f(x, \"s\") + 1.5; {a}");
    // The same text with different spacing, lines and columns, so any location taking part in
    // comparison or hash would make the two differ.
    const auto there = ParseOk(u"\n\n    f( x,\"s\" )+1.5 ;\n{ a }");
    EXPECT_EQ(ZorComparable::Compare(here.Get(), there.Get()), 0);
    EXPECT_EQ(ZorComparable::Hash(here.Get()), ZorComparable::Hash(there.Get()));

    // Each row's pair differs in one place: code, leaf text, leaf kind,
    // operand count, an absent operand.
    const std::u16string_view pairs[][2] = {
        {u"a + b", u"a - b"}, {u"a + b", u"a + c"}, {u"f(1)", u"f(\"1\")"},
        {u"f a b", u"f a"},   {u"f()", u"f(x)"},    {u"{}", u"{x}"},
    };
    for (const auto& pair : pairs) {
        const auto a = ParseOk(pair[0]);
        const auto b = ParseOk(pair[1]);
        const int64_t ab = ZorComparable::Compare(a.Get(), b.Get());
        EXPECT_NE(ab, 0) << Shape(a.Get()) << " " << Shape(b.Get());
        // Swapping the arguments must flip the sign of the comparison.
        EXPECT_EQ(ab > 0, ZorComparable::Compare(b.Get(), a.Get()) < 0);
        EXPECT_NE(ZorComparable::Hash(a.Get()), ZorComparable::Hash(b.Get())) << Shape(a.Get());
    }
}

TEST_F(AccGOperationTest, OrdersByCodeThenTextThenOperands)
{
    const ZorTraceCapture traces;  // a comparison with another class is traced
    // '*' sorts before '+', which matches the lexer's codes op:400 and op:500. Leaf text decides
    // next, then the operands in order.
    EXPECT_LT(ZorComparable::Compare(ParseOk(u"a * b").Get(), ParseOk(u"a + b").Get()), 0);
    EXPECT_LT(ZorComparable::Compare(ParseOk(u"a").Get(), ParseOk(u"b").Get()), 0);
    EXPECT_LT(ZorComparable::Compare(ParseOk(u"a + a").Get(), ParseOk(u"a + b").Get()), 0);
    // Another class is ordered by class id.
    const auto constant = ZorAcMakeRealConstant(1.0);
    const auto node = ParseOk(u"x");
    const auto comparable = CZorPtr<IZorComparable>::Query(node);
    // Only the direction is compared, so this holds whichever class id is larger.
    EXPECT_EQ(comparable->Compare(CZorPtr<IZorClassId>::Query(constant).Get()) > 0,
              CZorAccGOperation::kClassId > CZorAcrConstant::kClassId);
}

TEST_F(AccGOperationTest, HashFollowsItsDefinition)
{
    const auto leaf = ParseOk(u"abc");
    const auto text = XZorString::Of(u"abc");
    // The class id, 2 and the hash of the leaf's text, added together.
    EXPECT_EQ(ZorComparable::Hash(leaf.Get()), CZorAccGOperation::kClassId + 2 + ZorComparable::Hash(text.Get()));

    const auto sum = ParseOk(u"abc + abc");
    CZorPtr<IZorArray> operands;
    sum->GetOperands(operands);
    // An operator has the same shape: the class id, 0x500 (the code the lexer gives '+'), the hash
    // of its empty text and the hash of its operand array.
    EXPECT_EQ(ZorComparable::Hash(sum.Get()),
              CZorAccGOperation::kClassId + 0x500 + CZorString::HashUnits(u"", 0) + ZorComparable::Hash(operands.Get()));
}

TEST_F(AccGOperationTest, BuildersTurnTokensIntoLeavesAndRefuseOperators)
{
    const ZorTraceCapture traces;  // each refused operator token is traced
    // One location with no source, shared by every token and node here, so it can be compared by
    // address.
    const auto at = ZorNew<CZorAccLocation>(nullptr, 4, 1, 4);
    const CZorPtr<IZorAccElement> name = ZorNew<CZorAccElement>(at.Get(), XZorString::Of(u"n").Get());
    const CZorPtr<IZorAccElement> number =
        ZorNew<CZorAccElement>(at.Get(), ZorAccOpCode::kRealConstant, XZorString::Of(u"2.5").Get());
    const CZorPtr<IZorAccElement> plus = ZorNew<CZorAccElement>(at.Get(), ZorAccOpCode::kAdd);
    const CZorPtr<IZorAccElement> paren = ZorNew<CZorAccElement>(at.Get(), ZorAccBracketKind::kParentheses, true);

    // A constant token becomes a leaf that keeps its code and the very same location object;
    // operator and bracket tokens give nothing and are traced.
    const auto leaf = CZorAccGOperation::FromToken(number.Get());
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->GetCode(), ZorAccOpCode::kRealConstant);
    CZorPtr<IZorAccLocation> got;
    leaf->GetLocation(got);
    EXPECT_EQ(got.Get(), at.Get());
    EXPECT_FALSE(CZorAccGOperation::FromToken(plus.Get()));
    EXPECT_FALSE(CZorAccGOperation::FromToken(paren.Get()));

    // MakeSingle turns subtract into Negate and an add with no operand into UnaryPlus, and it
    // refuses an operator token as the operand.
    EXPECT_EQ(Shape(CZorAccGOperation::MakeSingle(ZorAccOpCode::kSubtract, name.Get(), at.Get()).Get()), "Negate[n]");
    EXPECT_EQ(Shape(CZorAccGOperation::MakeSingle(ZorAccOpCode::kAdd, nullptr, at.Get()).Get()), "UnaryPlus");
    EXPECT_FALSE(CZorAccGOperation::MakeSingle(ZorAccOpCode::kSubtract, plus.Get(), at.Get()));

    XZorArray::Builder b;
    XZorArray::New(b);
    XZorArray::Append(b, name.Get());
    XZorArray::Append(b, nullptr);
    XZorArray::Append(b, leaf.Get());
    CZorPtr<IZorArray> operands;
    XZorArray::Freeze(b, operands);
    // Make keeps an absent operand in its slot and turns a name token into a leaf. A null array,
    // or an operator token among the operands, gives nothing.
    EXPECT_EQ(Shape(CZorAccGOperation::Make(ZorAccOpCode::kJuxtaposition, operands.Get(), at.Get()).Get()),
              "Juxtaposition[n, absent, 2.5]");
    EXPECT_FALSE(CZorAccGOperation::Make(ZorAccOpCode::kList, nullptr, at.Get()));

    XZorArray::New(b);
    XZorArray::Append(b, name.Get());
    XZorArray::Append(b, plus.Get());
    XZorArray::Freeze(b, operands);
    EXPECT_FALSE(CZorAccGOperation::Make(ZorAccOpCode::kList, operands.Get(), at.Get()));
}

TEST_F(AccGOperationTest, ANodeAnswersItsInterfacesAndGivesEmptyTextWithoutOne)
{
    const ZorTraceCapture traces;  // a node without text is traced
    const auto node = ParseOk(u"a + b");
    const auto asOperator = CZorPtr<IZorAcOperator>::Query(node);
    EXPECT_TRUE(asOperator);
    // Querying IZorAcOperator returns the node itself at the same address.
    EXPECT_EQ(static_cast<void*>(asOperator.Get()), static_cast<void*>(node.Get()));
    CZorPtr<IZorString> text;
    node->GetText(text);
    ASSERT_TRUE(text);
    // An operator node has no text of its own, yet GetText still gives an empty string, with a
    // trace.
    EXPECT_EQ(text->GetLength(), 0u);
}

TEST_F(AccGOperationTest, ReturnCodeAtANodeTakesItsLocation)
{
    const auto source = XZorString::Of(u"Model");
    CZorPtr<IZorRc> rc;
    const auto tokens = zor_ac_test::Lex(u"x;\n  y + 1", rc, source.Get());
    CZorPtr<IZorAccGOperation> root;
    ASSERT_FALSE(ParseOperations(tokens.Get(), root));
    CZorPtr<IZorArray> statements;
    root->GetOperands(statements);
    // The second statement is "y + 1".
    const auto sum = ZorArrayGetAs<IZorAccGOperation>(statements.Get(), 1);

    const auto located = ZorAccRcAtNode(0x1234, ZorAccErrorCode::kTypeMismatch, sum.Get(), u"y");
    const auto f = Inspect(located.Get());
    EXPECT_EQ(f.site, 0x1234u);
    EXPECT_EQ(f.code, ZorAccErrorCode::kTypeMismatch);
    EXPECT_EQ(f.line, 2u);
    EXPECT_EQ(f.column, 4u);
    EXPECT_EQ(f.offset, 7u);
    EXPECT_EQ(f.name, u"y");
    CZorPtr<IZorBase> got;
    CZorPtr<IZorAccRc>::Query(located)->GetSource(got);
    // The return code carries the same source object that was given to the lexer.
    EXPECT_TRUE(ZorComparable::IsSame(got.Get(), source.Get()));

    const auto unlocated = Inspect(ZorAccRcAtNode(0x1234, ZorAccErrorCode::kTypeMismatch, nullptr).Get());
    EXPECT_EQ(unlocated.line, 0u);
    EXPECT_TRUE(unlocated.name.empty());
}

} // namespace
