/*
 * Tests the lexer reached through Lex and TokenizeSource. It checks the token kinds and their
 * codes, nested block comments, line and column counting, the source held by every location, and
 * the first lexical error with its code, site and position. Render turns a token array into one
 * line of text, so most cases are a table of source text against the expected rendering.
 * RenderText instead returns "failed" and the code when lexing fails.
 */
#include "math/ac/Compiler/LinearInput/AccLinearParser.h"

#include "core/common/Object/Comparable.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "testing/AccParseTestSupport.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using zor_ac_test::AccFailure;
using zor_ac_test::Inspect;
using zor_ac_test::Lex;
using zor_ac_test::Narrow;

using AccLinearParserTest = ZorLeakCheckTest;

CZorPtr<IZorAccElement> TokenAt(IZorArray* tokens, uint64_t i)
{
    return ZorArrayGetAs<IZorAccElement>(tokens, i);
}

// Names as written, constants as I:, R: or S: with their text, operators as
// op: and the code in hex, brackets as themselves.
std::string Render(IZorArray* tokens)
{
    std::string out;
    for (uint64_t i = 0; i < tokens->GetCount(); ++i) {
        const auto token = TokenAt(tokens, i);
        CZorPtr<IZorString> text;
        token->GetText(text);
        const std::string written = Narrow(XZorString::View(text));
        std::string item;
        switch (token->GetKind()) {
        case ZorAccElementKind::kName:
            item = written;
            break;
        case ZorAccElementKind::kConstant:
            // Constant codes 3 and 4 render as I: and R:, and every other constant code renders as
            // S:.
            item = std::string(token->GetCode() == 3 ? "I:" : token->GetCode() == 4 ? "R:" : "S:") + written;
            break;
        case ZorAccElementKind::kOperator: {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "op:%X", static_cast<unsigned>(token->GetCode()));
            item = buffer;
            break;
        }
        case ZorAccElementKind::kBracket: {
            static const char* const kOpen[] = {"?", "(", "[", "{"};
            static const char* const kClose[] = {"?", ")", "]", "}"};
            // Bracket kinds above 3 fall back to '?', so the lookup stays inside the arrays.
            const uint32_t kind = token->GetBracketKind() <= 3 ? token->GetBracketKind() : 0;
            item = token->IsOpening() ? kOpen[kind] : kClose[kind];
            break;
        }
        default:
            item = "?";
        }
        // Tokens are joined by single spaces, so an empty array renders as the empty string.
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

std::string RenderText(std::u16string_view text)
{
    CZorPtr<IZorRc> rc;
    const auto tokens = Lex(text, rc);
    if (rc)
        return "failed " + std::to_string(Inspect(rc.Get()).code);
    return Render(tokens.Get());
}

TEST_F(AccLinearParserTest, TokensOfEachKind)
{
    const ZorTraceCapture traces;  // a NUL unit in the text is traced
    struct Row {
        std::u16string_view text;
        std::string tokens;
    };
    // Only the exact word IsElementOf lexes as op:C01, the same code as '<:'; other spellings stay
    // names. A number stops at the first letter ("12ab"), yet "1e" and "2." are still reals. An
    // unclosed string runs to the end of the text. NUL units are dropped inside strings and split
    // names. The longest operator wins ('!==' over '!='). "<=-b" and "=-1" split into two
    // operators.
    const Row rows[] = {
        {u"", ""},
        {u" \t\r\n ", ""},
        {u"IsElementOf", "op:C01"},
        {u"isElementOf IsElementOfX _a1", "isElementOf IsElementOfX _a1"},
        {u"1.5e-3 2e5 25 1E+2", "R:1.5e-3 R:2e5 I:25 R:1E+2"},
        {u"12ab", "I:12 ab"},
        {u"1+2 1e 2. 007", "I:1 op:500 I:2 R:1e R:2. I:007"},
        {u"\"ab", "S:ab"},
        {u"\"\" \"a b\"c", "S: S:a b c"},
        {std::u16string_view(u"\"a\0b\" x\0y", 9), "S:ab x y"},
        {u"a!==b a!=b a!b a===b", "a op:703 b a op:701 b a op:202 b a op:702 b"},
        {u"a<=-b x=-1", "a op:601 op:501 b x op:C02 op:501 I:1"},
        {u"a && b || c", "a op:800 b op:900 c"},
        {u":= <: ** == >= > < % : ; , .", "op:C00 op:C01 op:300 op:700 op:603 op:602 op:600 op:402 op:B00 op:8000 op:D00 op:103"},
        {u"([{}])", "( [ { } ] )"},
        {u"a/b", "a op:401 b"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RenderText(row.text), row.tokens) << Narrow(row.text);
}

TEST_F(AccLinearParserTest, CommentsNestAndHideWhatTheyHold)
{
    struct Row {
        std::u16string_view text;
        std::string tokens;
    };
    const Row rows[] = {
        {u"/* x /* y */ z */ w", "w"},
        {u"/* a /* b */ c */ 5 // x", "I:5"},
        {u"/* x // */\n*/ y", "y"},
        {u"/* a */*/", "op:400 op:401"},
        {u"/* /* a *//* b */ */", ""},
        {u"x//c", "x"},
        {u"x//c\ny", "x y"},
        {u"a /", "a op:401"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RenderText(row.text), row.tokens) << Narrow(row.text);
}

TEST_F(AccLinearParserTest, LocationsCountLinesAndColumnsInUnits)
{
    struct Row {
        std::u16string_view text;
        uint64_t offset;
        uint64_t line;
        uint64_t column;
    };
    // Where the last token of each text begins.
    const Row rows[] = {
        {u"b", 0, 1, 0},
        {u"a\r\nb", 3, 2, 0},
        {u"a\n\r\r b", 5, 2, 1},
        {u"a\rb", 2, 1, 2},
        {u"a\tb", 2, 1, 2},
        {u"a\n\nb", 3, 3, 0},
        {u"\"x\ny\" b", 6, 2, 3},
        {u"/*\n\n*/ b", 7, 3, 3},
        {u"// c\n  b", 7, 2, 2},
    };
    // Offsets and columns count UTF-16 units from 0. A tab advances the column by one, and a lone
    // '\r' between other units does not start a line. '\r\n' is one break, and '\r' units straight
    // after a '\n' add neither a line nor a column. Line breaks inside strings and comments still
    // count.
    for (const Row& row : rows) {
        CZorPtr<IZorRc> rc;
        const auto tokens = Lex(row.text, rc);
        ASSERT_FALSE(rc) << Narrow(row.text);
        const auto token = TokenAt(tokens.Get(), tokens->GetCount() - 1);
        CZorPtr<IZorAccLocation> at;
        token->GetLocation(at);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->GetOffset(), row.offset) << Narrow(row.text);
        EXPECT_EQ(at->GetLine(), row.line) << Narrow(row.text);
        EXPECT_EQ(at->GetColumn(), row.column) << Narrow(row.text);
        // Every lexer location has 0 here.
        EXPECT_EQ(at->GetReserved(), 0u);
    }
}

TEST_F(AccLinearParserTest, EveryLocationHoldsTheSourceObject)
{
    const auto source = XZorString::Of(u"Model");
    CZorPtr<IZorRc> rc;
    const auto tokens = Lex(u"a + (1)", rc, source.Get());
    ASSERT_FALSE(rc);
    ASSERT_EQ(tokens->GetCount(), 5u);
    for (uint64_t i = 0; i < tokens->GetCount(); ++i) {
        CZorPtr<IZorAccLocation> at;
        TokenAt(tokens.Get(), i)->GetLocation(at);
        CZorPtr<IZorBase> got;
        at->GetSource(got);
        // Every token, operators and brackets included, holds the same source object that was
        // passed to Lex.
        EXPECT_TRUE(ZorComparable::IsSame(got.Get(), source.Get()));
    }
}

TEST_F(AccLinearParserTest, TheFirstLexicalErrorStopsTheScanAtItsToken)
{
    struct Row {
        std::u16string_view text;
        uint32_t code;
        uint64_t site;
        uint64_t line;
        uint64_t column;
    };
    const Row rows[] = {
        {u"/* x", 0x1004, 0xd40ecc6144a44f4d, 1, 0},
        {u"/* x *", 0x1004, 0xe7e39ec89c046260, 1, 0},
        {u"a\n /* /* */", 0x1004, 0xd40ecc6144a44f4d, 2, 1},
        {u"/* // */", 0x1004, 0xd40ecc6144a44f4d, 1, 0},
        {u"1.2.3", 0x1003, 0xd1f7054ea96c8c88, 1, 0},
        {u"x 1e5.2", 0x1003, 0xd1f7054ea96c8c88, 1, 2},
        {u"x 1e5e", 0x1003, 0x1a89bb713108c206, 1, 2},
        {u"a & b", 0x1001, 0x3be6a01884e73332, 1, 2},
        {u"a |", 0x1001, 0x3be6a01884e73332, 1, 2},
        {u"#", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"$", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"?", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"@", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"\\", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"'", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"a \u007f", 0x1002, 0x067c209b78ff295c, 1, 2},
        {u"\u00e9", 0x1002, 0x067c209b78ff295c, 1, 0},
        {u"\uffff", 0x1002, 0x067c209b78ff295c, 1, 0},
    };
    for (const Row& row : rows) {
        CZorPtr<IZorRc> rc;
        const auto tokens = Lex(row.text, rc);
        // On error no token array comes back at all.
        EXPECT_FALSE(tokens) << Narrow(row.text);
        const AccFailure f = Inspect(rc.Get());
        EXPECT_TRUE(f.acc) << Narrow(row.text);
        EXPECT_EQ(f.code, row.code) << Narrow(row.text);
        EXPECT_EQ(f.site, row.site) << Narrow(row.text);
        EXPECT_EQ(f.line, row.line) << Narrow(row.text);
        EXPECT_EQ(f.column, row.column) << Narrow(row.text);
    }
}

TEST_F(AccLinearParserTest, BlockCommentsNestUpTo256Levels)
{
    const auto nested = [](size_t levels) {
        std::u16string text;
        for (size_t i = 0; i < levels; ++i)
            text += u"/*";
        for (size_t i = 0; i < levels; ++i)
            text += u"*/";
        return text + u" x";
    };
    EXPECT_EQ(RenderText(nested(256)), "x");

    for (const size_t levels : {size_t{257}, size_t{100000}}) {
        CZorPtr<IZorRc> rc;
        const auto tokens = Lex(nested(levels), rc);
        EXPECT_FALSE(tokens);
        const AccFailure f = Inspect(rc.Get());
        EXPECT_EQ(f.code, ZorAccErrorCode::kCommentsDoNotMatch);
        // At the "/*" that would open level 257, not at the outermost one.
        EXPECT_EQ(f.offset, 512u);
        EXPECT_EQ(f.column, 512u);
        // The depth error has a site of its own, distinct from both sites used for an unclosed
        // comment.
        EXPECT_NE(f.site, 0xd40ecc6144a44f4du);
        EXPECT_NE(f.site, 0xe7e39ec89c046260u);
    }
}

TEST_F(AccLinearParserTest, ANullTextIsScannedAsEmpty)
{
    const ZorTraceCapture traces;  // the missing text is traced
    CZorPtr<IZorArrayV> tokens;
    // A null text with no source gives no return code and an empty, non-null token array.
    const auto rc = TokenizeSource(nullptr, nullptr, tokens);
    EXPECT_FALSE(rc);
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens->GetCount(), 0u);
}

} // namespace
