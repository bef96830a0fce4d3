/*
 * Tests the operations parser, which turns a lexed token array into a tree of operation nodes. It
 * covers left-to-right folding by priority, signs, and brackets for calls, members and blocks. It
 * also covers juxtapositions, lists and statement sequences, where each node is located, and the
 * code, site and place of the first syntax error. Nesting and depth limits are checked, and a
 * digest over random statements pins all outcomes. Most checks compare the bracketed text produced
 * by Shape, or the fields that Inspect draws from a failure.
 */
#include "math/ac/Compiler/GenericOperations/AccOperationsParser.h"

#include "core/common/Object/Comparable.h"
#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "testing/AccParseTestSupport.h"
#include "testing/BinStdTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using zor_ac_test::AccFailure;
using zor_ac_test::Inspect;
using zor_ac_test::Narrow;
using zor_ac_test::Parse;
using zor_ac_test::Shape;

using AccOperationsParserTest = ZorLeakCheckTest;

// Gives the tree's shape, or "failed " followed by the decimal code, so one string comparison
// covers both a success and a failure.
std::string ShapeOf(std::u16string_view text)
{
    CZorPtr<IZorRc> rc;
    const auto root = Parse(text, rc);
    if (rc)
        return "failed " + std::to_string(Inspect(rc.Get()).code);
    return Shape(root.Get());
}

TEST_F(AccOperationsParserTest, OperatorsFoldByPriorityAndFromTheLeft)
{
    struct Row {
        std::u16string_view text;
        std::string shape;
    };
    // Every binary operator here folds from the left, ** and = included: "2 ** 3 ** 2" is
    // Power[Power[2, 3], 2]. A higher priority still binds first, as in a + b * c. IsElementOf,
    // written as <: or as a word, binds looser than = and :=, and a comma looser still.
    const Row rows[] = {
        {u"a - b - c", "Subtract[Subtract[a, b], c]"},
        {u"2 ** 3 ** 2", "Power[Power[2, 3], 2]"},
        {u"x = y = z", "Define[Define[x, y], z]"},
        {u"a + b * c", "Add[a, Multiply[b, c]]"},
        {u"a < b == c && d || e", "Or[And[Equal[Less[a, b], c], d], e]"},
        {u"a!b ** c", "Power[Exclamation[a, b], c]"},
        {u"x = a <: S", "IsElementOf[Define[x, a], S]"},
        {u"x := a IsElementOf S", "IsElementOf[ColonEqual[x, a], S]"},
        {u"x = a, b", "List[Define[x, a], b]"},
        {u"a === b !== c", "StructurallyNotEqual[StructurallyEqual[a, b], c]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShapeOf(row.text), row.shape) << Narrow(row.text);
}

TEST_F(AccOperationsParserTest, SignsTakeTheSingleNextItem)
{
    struct Row {
        std::u16string_view text;
        std::string shape;
    };
    // A sign takes only the next item, so an operator after it applies to the negated item: "-2 **
    // 2" is Power[Negate[2], 2]. A call or member access binds tighter than the sign. After an
    // item, as in "f -x", the minus is a subtraction. "-()" leaves Negate with no operand.
    const Row rows[] = {
        {u"-2 ** 2", "Power[Negate[2], 2]"},
        {u"2 * -3", "Multiply[2, Negate[3]]"},
        {u"a - -b", "Subtract[a, Negate[b]]"},
        {u"+a", "UnaryPlus[a]"},
        {u"f -x", "Subtract[f, x]"},
        {u"-f(x)", "Negate[Call[f, x]]"},
        {u"-a.b", "Negate[Member[a, b]]"},
        {u"-()", "Negate"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShapeOf(row.text), row.shape) << Narrow(row.text);
}

TEST_F(AccOperationsParserTest, BracketsGroupCallAndBlock)
{
    const ZorTraceCapture traces;  // a member that is no operand is traced
    struct Row {
        std::u16string_view text;
        std::string shape;
    };
    // A bracket right after a plain item makes a call, as in "a (b)", but after a bracketed group
    // it juxtaposes, as in "(a) b". Empty parentheses give the call an absent argument. In "a.(b)"
    // the member has no name, so Member keeps only a.
    const Row rows[] = {
        {u"f(x)", "Call[f, x]"},
        {u"f()", "Call[f, absent]"},
        {u"f(x)(y)", "Call[Call[f, x], y]"},
        {u"a.b(c)", "Call[Member[a, b], c]"},
        {u"f(x).y", "Member[Call[f, x], y]"},
        {u"a.b.c", "Member[Member[a, b], c]"},
        {u"v[i]", "SquareCall[v, i]"},
        {u"(a) b", "Juxtaposition[a, b]"},
        {u"a (b)", "Call[a, b]"},
        {u"(a + b) * c", "Multiply[Add[a, b], c]"},
        {u"{x}", "Block[x]"},
        {u"{}", "Block"},
        {u"f {x}", "Juxtaposition[f, Block[x]]"},
        {u"{a; b}", "Block[Sequence[a, b]]"},
        {u"a.(b)", "Call[Member[a], b]"},
        {u"f(X: 1, Y: 2)", "Call[f, List[Label[X, 1], Label[Y, 2]]]"},
        {u"sum (i <: S) i * 2", "Juxtaposition[Call[sum, IsElementOf[i, S]], Multiply[i, 2]]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShapeOf(row.text), row.shape) << Narrow(row.text);
}

TEST_F(AccOperationsParserTest, JuxtapositionsListsAndStatements)
{
    const ZorTraceCapture traces;  // the lone operators that make no node are traced
    struct Row {
        std::u16string_view text;
        std::string shape;
    };
    // Adjacent items join into one Juxtaposition node. "real a, b" takes the whole list while
    // "Real a, b" takes only a. Leading, trailing and doubled commas add no items. An empty
    // statement in a sequence becomes absent, and input with no operand, such as "*" or "", parses
    // to absent.
    const Row rows[] = {
        {u"f a b", "Juxtaposition[f, a, b]"},
        {u"f g + h x", "Juxtaposition[f, Add[g, h], x]"},
        {u"f a, b", "List[Juxtaposition[f, a], b]"},
        {u"real a, b", "Juxtaposition[real, List[a, b]]"},
        {u"Real a, b", "List[Juxtaposition[Real, a], b]"},
        {u"a 1 \"s\"", "Juxtaposition[a, 1, \"s\"]"},
        {u", a", "List[a]"},
        {u"a ,", "List[a]"},
        {u"a ,, b", "List[a, b]"},
        {u"a; b", "Sequence[a, b]"},
        {u"a;", "Sequence[a]"},
        {u"a", "a"},
        {u"1.5e3", "1.5e3"},
        {u";a", "Sequence[absent, a]"},
        {u"a;;b", "Sequence[a, absent, b]"},
        {u"a; .b", "Juxtaposition[a, absent]"},
        {u"*", "absent"},
        {u"", "absent"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShapeOf(row.text), row.shape) << Narrow(row.text);
}

TEST_F(AccOperationsParserTest, NodesAreLocatedAtTheirToken)
{
    struct Row {
        std::u16string_view text;
        uint64_t column;
    };
    const Row rows[] = {
        {u"a + b", 2},       // infix: the operator
        {u"  f(x)", 2},      // call: the callee
        {u"x, y", 1},        // list: the comma
        {u" -a", 1},         // sign: the sign
        {u"{ }", 0},         // empty block: the brace
        {u"{ a }", 2},       // block: its content
        {u" ; b", 3},        // sequence: the first located statement
        {u" (a) b", 2},      // juxtaposition: its first operand
    };
    for (const Row& row : rows) {
        CZorPtr<IZorRc> rc;
        const auto root = Parse(row.text, rc);
        ASSERT_TRUE(root) << Narrow(row.text);
        CZorPtr<IZorAccLocation> at;
        // Columns count from 0, as the empty block at column 0 shows.
        root->GetLocation(at);
        ASSERT_TRUE(at) << Narrow(row.text);
        EXPECT_EQ(at->GetColumn(), row.column) << Narrow(row.text);
    }
}

TEST_F(AccOperationsParserTest, TheFirstSyntaxErrorIsReportedAtItsToken)
{
    const ZorTraceCapture traces;  // an operator first in its section is traced
    struct Row {
        std::u16string_view text;
        uint32_t code;
        uint64_t site;
        uint64_t line;  // 0: no location
        uint64_t column;
    };
    // The 0x2001 code is the one whose text reads "Brackets do not match". An unmatched opener and
    // an unmatched closer report different sites. In "( [ ) ]" the failure is at column 2, the "["
    // that ")" does not close, and it uses the opener's site. The rows "- - a" and "b * + - a"
    // fail with no location.
    const Row rows[] = {
        {u"- - a", 0xF000, 0xaa5b23946e2677cf, 0, 0},
        {u"b * + - a", 0xF000, 0xaa5b23946e2677cf, 0, 0},
        {u"1 (2)", 0xF000, 0xaa5b23946e2677cf, 1, 0},
        {u"1 2", 0xF000, 0xaa5b23946e2677cf, 1, 0},
        {u"a, 1 2", 0x2004, 0x58b5d693bcc3763e, 1, 1},
        {u"(), a", 0x2004, 0x849382016514b2bd, 1, 2},
        {u"( a", 0x2001, 0xc2c15a2615aee84b, 1, 0},
        {u"a )", 0x2001, 0x8f18e616fd67b440, 1, 2},
        {u"( [ ) ]", 0x2001, 0xc2c15a2615aee84b, 1, 2},
        {u"a +", 0x2003, 0x9a98f36083e3a368, 1, 2},
        {u"x; a.", 0x2003, 0x9a98f36083e3a368, 1, 4},
        {u"-", 0x2003, 0x6e288fbbe200f4fb, 1, 0},
        {u"* a", 0xF000, 0x18e97016e6bf2826, 1, 0},
        {u"!a", 0xF000, 0x18e97016e6bf2826, 1, 0},
        {u".a", 0xF000, 0x18e97016e6bf2826, 1, 0},
        {u"f(a; * b)", 0xF000, 0x18e97016e6bf2826, 1, 5},
    };
    for (const Row& row : rows) {
        CZorPtr<IZorRc> rc;
        const auto root = Parse(row.text, rc);
        EXPECT_FALSE(root) << Narrow(row.text);
        const AccFailure f = Inspect(rc.Get());
        EXPECT_TRUE(f.acc) << Narrow(row.text);
        EXPECT_EQ(f.code, row.code) << Narrow(row.text);
        EXPECT_EQ(f.site, row.site) << Narrow(row.text);
        EXPECT_EQ(f.line, row.line) << Narrow(row.text);
        EXPECT_EQ(f.column, row.column) << Narrow(row.text);
    }
}

// Wraps a in the given number of parentheses: Nested(2) is "((a))".
std::u16string Nested(size_t levels)
{
    return std::u16string(levels, u'(') + u"a" + std::u16string(levels, u')');
}

TEST_F(AccOperationsParserTest, BracketsNestUpTo256Levels)
{
    EXPECT_EQ(ShapeOf(Nested(256)), "a");
    EXPECT_EQ(ShapeOf(std::u16string(u"f") + Nested(256)), "Call[f, a]");

    // 257 levels fail at offset 256, the 257th opener counted from 0, with the same code as a
    // mismatch but at neither mismatch site.
    for (const size_t levels : {size_t{257}, size_t{100000}}) {
        CZorPtr<IZorRc> rc;
        const auto root = Parse(Nested(levels), rc);
        EXPECT_FALSE(root);
        const AccFailure f = Inspect(rc.Get());
        EXPECT_EQ(f.code, ZorAccErrorCode::kBracketsDoNotMatch);
        EXPECT_EQ(f.offset, 256u);
        EXPECT_NE(f.site, 0xc2c15a2615aee84bu);
        EXPECT_NE(f.site, 0x8f18e616fd67b440u);
    }
    // Every kind counts toward the same limit.
    std::u16string mixed = Nested(255);
    // Nested(255) has a at offset 255. Inserting "{[" there and "]}" at 258, just after a, makes
    // 257 openers, so the "[" at offset 256 is the one over the limit.
    mixed.insert(255, u"{[");
    mixed.insert(258, u"]}");
    CZorPtr<IZorRc> rc;
    EXPECT_FALSE(Parse(mixed, rc));
    EXPECT_EQ(Inspect(rc.Get()).offset, 256u);
}

// Chains deepen the tree without brackets: the fold that would make it one
// level deeper than the limit fails as a bracket too many does, at its own
// operator, whatever the chain's length.
TEST_F(AccOperationsParserTest, ChainsMakeTreesAtMost2048NodesDeep)
{
    struct Row {
        std::u16string_view first;
        std::u16string_view link;
        // Offset of the operator within link.
        size_t operatorAt;
        size_t links;
    };
    const Row rows[] = {
        {u"a", u".b", 0, 100000},
        {u"f", u"(1)", 0, 100000},
        // The fold pass is quadratic in a statement's operators, so these
        // rows stay short of 10^5.
        {u"1", u" + 1", 1, kZorAccMaxOperationDepth},
        {u"x", u" = y", 1, kZorAccMaxOperationDepth},
    };
    for (const Row& row : rows) {
        const std::string name = Narrow(std::u16string(row.first) + std::u16string(row.link));
        std::u16string text(row.first);
        // first plus kZorAccMaxOperationDepth - 1 links parses. The second loop brings the total
        // to row.links, and the link numbered kZorAccMaxOperationDepth is the first over the
        // limit.
        for (size_t i = 1; i < kZorAccMaxOperationDepth; ++i)
            text += row.link;
        CZorPtr<IZorRc> rc;
        EXPECT_TRUE(Parse(text, rc)) << name;
        EXPECT_FALSE(rc);
        for (size_t i = kZorAccMaxOperationDepth; i <= row.links; ++i)
            text += row.link;
        EXPECT_FALSE(Parse(text, rc));
        const AccFailure f = Inspect(rc.Get());
        EXPECT_EQ(f.code, ZorAccErrorCode::kBracketsDoNotMatch) << name;
        // This is the offset of that link's operator: for "a" and ".b" it is 1 +
        // (kZorAccMaxOperationDepth - 1) * 2 + 0.
        EXPECT_EQ(f.offset, row.first.size() + (kZorAccMaxOperationDepth - 1) * row.link.size() + row.operatorAt)
            << name;
    }
}

TEST_F(AccOperationsParserTest, ConsumesTheTokensAndRefusesNoArray)
{
    const ZorTraceCapture traces;  // the missing arrays are traced
    CZorPtr<IZorRc> rc;
    const auto tokens = zor_ac_test::Lex(u"a + b", rc);
    ASSERT_FALSE(rc);
    CZorPtr<IZorAccGOperation> root;
    // ParseOperations takes the tokens out of the array it is given, leaving it empty, and returns
    // a null rc on success.
    EXPECT_FALSE(ParseOperations(tokens.Get(), root));
    EXPECT_EQ(tokens->GetCount(), 0u);
    EXPECT_EQ(Shape(root.Get()), "Add[a, b]");

    // A null array fails with ZorErrInvalidCall, with a different site for each entry point, and
    // leaves root null.
    EXPECT_TRUE(FailedWith(ParseOperations(nullptr, root), 0x2a1bf5f5d9d7c91a, ZorErrInvalidCall, 0));
    EXPECT_FALSE(root);
    EXPECT_TRUE(FailedWith(ParseSection(nullptr, root), 0x45934b3661a55514, ZorErrInvalidCall, 0));
}

TEST_F(AccOperationsParserTest, ParseSectionReducesOneStatement)
{
    CZorPtr<IZorRc> rc;
    // ParseSection reduces the tokens as one statement, so the comma list stays a single List
    // node.
    const auto tokens = zor_ac_test::Lex(u"-a * b, c", rc);
    ASSERT_FALSE(rc);
    CZorPtr<IZorAccGOperation> root;
    EXPECT_FALSE(ParseSection(tokens.Get(), root));
    EXPECT_EQ(Shape(root.Get()), "List[Multiply[Negate[a], b], c]");
}

} // namespace

// Random statements over every kind of token, parsed; the shapes and the
// failures (site, code and place) of all of them, digested. The digest was
// taken from the parser that rescanned a statement after every fold, so a
// change in the order of folds, in a tree or in a failure changes it.
std::string ParseOutcome(std::u16string_view text)
{
    CZorPtr<IZorRc> rc;
    const auto root = Parse(text, rc);
    if (!rc)
        return Shape(root.Get());
    const AccFailure f = Inspect(rc.Get());
    return "failed " + std::to_string(f.site) + " " + std::to_string(f.code) + " " + std::to_string(f.line) + ":" +
           std::to_string(f.column);
}

TEST_F(AccOperationsParserTest, FoldsGiveTheSameTreesAndFailuresAsAlways)
{
    const ZorTraceCapture traces;  // the folds of operator tokens that make no node are traced
    // Some pieces appear twice so they are drawn more often. The only closer listed is ")"; the
    // matching closer for each group comes from the open stack.
    static const char16_t* const kPieces[] = {
        u"a", u"b",  u"real", u"1",  u"2.5", u"\"s\"", u"+",  u"-",  u"*", u"/", u"%", u"**", u"!", u"<",
        u"<=", u"==", u"!=",  u"===", u"&&", u"||",    u":",  u":=", u"<:", u"=", u",", u";",  u".", u"a",
        u"b", u"x",  u"f",    u"+",  u",",   u"(",     u"[",  u"{",  u")",
    };
    constexpr size_t kCount = sizeof kPieces / sizeof kPieces[0];
    // A shift-xor generator with a fixed nonzero seed draws the same 2000 statements on every run;
    // next(bound) gives a value from 0 to bound - 1.
    uint64_t state = 0x9e3779b97f4a7c15;
    const auto next = [&state](uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % bound;
    };
    // Each byte of each outcome, followed by a newline, is xored into the digest, which is then
    // multiplied by 0x100000001b3. The newline separates outcomes, so their order and boundaries
    // both affect the result.
    uint64_t digest = 0xcbf29ce484222325;
    size_t parsed = 0;
    for (int program = 0; program < 2000; ++program) {
        std::u16string text;
        std::u16string open;
        // From 1 to 24 pieces, each followed by a space.
        const uint64_t length = 1 + next(24);
        for (uint64_t k = 0; k < length; ++k) {
            const std::u16string_view piece = kPieces[next(kCount)];
            // Groups mostly close, and in order, so that most statements
            // get as far as the folds.
            if (piece == u"(" || piece == u"[" || piece == u"{")
                open.push_back(piece == u"(" ? u')' : piece == u"[" ? u']' : u'}');
            // A ")" becomes the closer of the innermost open group, so groups close in order; with
            // nothing open it stays as a stray ")".
            if (piece == u")" && !open.empty()) {
                text += open.back();
                open.pop_back();
            } else {
                text += piece;
            }
            text += u' ';
        }
        // Seven draws in eight close the groups still open, innermost first; the rest are left
        // open.
        if (next(8) != 0)
            text.append(open.rbegin(), open.rend());
        const std::string outcome = ParseOutcome(text);
        // Counts the outcomes that do not start with "failed".
        parsed += outcome.rfind("failed", 0) != 0;
        for (const char c : outcome + "\n") {
            digest ^= static_cast<unsigned char>(c);
            digest *= 0x100000001b3;
        }
    }
    // Both kinds of outcome are well represented.
    EXPECT_GT(parsed, 200u);
    EXPECT_LT(parsed, 1800u);
    EXPECT_EQ(digest, 0x76f220ff4f2da3a1u);
}
