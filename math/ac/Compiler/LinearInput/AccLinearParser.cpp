/*
 * Turns one source text into a flat array of tokens in a single forward pass. TokenizeSource
 * builds an XZorAccLinearParser over the text's UTF-16 units. Run loops: it marks where each token
 * starts, then either skips blanks and comments or scans one name, operator, bracket, number or
 * string literal. Line and line start are updated at every line feed, including those inside
 * comments and strings, so each mark yields an offset, line and column. The first error stops the
 * scan and is returned at the mark of the token or comment being read.
 */
#include "math/ac/Compiler/LinearInput/AccLinearParser.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "math/ac/Compiler/Error/AccErrors.h"
#include "math/ac/Compiler/Error/AccRc.h"
#include "math/ac/Compiler/LinearInput/AccElement.h"
#include "math/ac/Compiler/LinearInput/AccLocation.h"
#include "math/ac/Compiler/LinearInput/AccOpCode.h"

#include <string_view>

namespace {

// Only a line feed ends a line; a carriage return is treated as a blank.
constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

// Each failing check passes its own site identifier. This tells apart checks that share one error
// code, such as the three comment failures reported as kCommentsDoNotMatch.
constexpr uint64_t kSiteUnknownOperator = 0x3be6a01884e73332;
constexpr uint64_t kSiteUnknownCharacter = 0x067c209b78ff295c;
constexpr uint64_t kSiteSecondPoint = 0xd1f7054ea96c8c88;
constexpr uint64_t kSiteSecondExponent = 0x1a89bb713108c206;
constexpr uint64_t kSiteCommentOpenAtEnd = 0xd40ecc6144a44f4d;
constexpr uint64_t kSiteCommentStarAtEnd = 0xe7e39ec89c046260;
constexpr uint64_t kSiteCommentTooDeep = ZOR_SITE("AccLinearParser.cpp:CommentNesting");

struct OperatorText {
    std::u16string_view text;
    int32_t code;
};

// Operator spellings are grouped by length. ScanOperator tries the three-unit table, then the
// two-unit one, then the single one, so "<=" never splits into "<" and "=".
constexpr OperatorText kTripleOperators[] = {
    {u"===", ZorAccOpCode::kStructurallyEqual},
    {u"!==", ZorAccOpCode::kStructurallyNotEqual},
};

constexpr OperatorText kDoubleOperators[] = {
    {u":=", ZorAccOpCode::kColonEqual}, {u"<=", ZorAccOpCode::kLessOrEqual},
    {u">=", ZorAccOpCode::kGreaterOrEqual}, {u"==", ZorAccOpCode::kEqual},
    {u"!=", ZorAccOpCode::kNotEqual}, {u"<:", ZorAccOpCode::kIsElementOf},
    {u"**", ZorAccOpCode::kPower}, {u"&&", ZorAccOpCode::kAnd},
    {u"||", ZorAccOpCode::kOr},
};

// There is no single "&" or "|" entry. These units start an operator, but alone they fail as
// unknown operators.
constexpr OperatorText kSingleOperators[] = {
    {u".", ZorAccOpCode::kMember}, {u"!", ZorAccOpCode::kExclamation},
    {u"*", ZorAccOpCode::kMultiply}, {u"/", ZorAccOpCode::kDivide},
    {u"%", ZorAccOpCode::kRemainder}, {u"+", ZorAccOpCode::kAdd},
    {u"-", ZorAccOpCode::kSubtract}, {u"<", ZorAccOpCode::kLess},
    {u">", ZorAccOpCode::kGreater}, {u"=", ZorAccOpCode::kDefine},
    {u",", ZorAccOpCode::kList}, {u";", ZorAccOpCode::kSequence},
    {u":", ZorAccOpCode::kLabel},
};

// This word is spelled like a name but is scanned as the kIsElementOf operator, the same code "<:"
// produces.
constexpr std::u16string_view kIsElementOfWord = u"IsElementOf";

// Accepts ASCII letters and underscore only; any other unit, such as an accented letter, fails as
// an unknown character.
bool IsLetter(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}

// These units start an operator. "." is among them and is tested before digits, so ".5" scans as a
// member operator followed by the integer 5.
bool IsOperatorUnit(char16_t c) noexcept
{
    return std::u16string_view(u"!%&*+,-./:;<=>|").find(c) != std::u16string_view::npos;
}

uint32_t BracketKindOf(char16_t c, bool& opening) noexcept
{
    // opening depends on c alone, so it is false for any unit that is not a bracket.
    opening = c == u'(' || c == u'[' || c == u'{';
    switch (c) {
    case u'(':
    case u')':
        return ZorAccBracketKind::kParentheses;
    case u'[':
    case u']':
        return ZorAccBracketKind::kSquare;
    case u'{':
    case u'}':
        return ZorAccBracketKind::kCurly;
    default:
        return ZorAccBracketKind::kNone;
    }
}

// A plain linear search; the largest table holds thirteen entries.
template <size_t N>
const OperatorText* Match(const OperatorText (&table)[N], std::u16string_view text) noexcept
{
    for (const OperatorText& entry : table) {
        if (entry.text == text)
            return &entry;
    }
    return nullptr;
}

// The scan state of one item. Positions point into the caller's text, which
// is only read; token texts are the only copies made of it.
class XZorAccLinearParser {
public:
    // Offsets are measured from start_ and columns from lineStart_; end_ is one past the last of
    // length units.
    XZorAccLinearParser(IZorBase* source, const char16_t* text, uint64_t length) noexcept
        : source_(source), start_(text), cursor_(text), end_(text + length), lineStart_(text)
    {
    }

    [[nodiscard]] CZorPtr<IZorRc> Run(CZorPtr<IZorArrayV>& tokens)
    {
        // The array is filled locally and given to tokens only after the whole text has scanned.
        // On error, tokens stays as the caller left it.
        const auto array = ZorNew<CZorArrayV>();
        while (cursor_ < end_) {
            // The mark is retaken after every blank run or comment. A token's location is
            // therefore its own first unit, and a comment error points at the comment's opening
            // slash.
            MarkToken();
            if (SkipBlanks())
                continue;
            bool comment = false;
            if (auto rc = SkipComment(comment))
                return rc;
            if (comment)
                continue;
            CZorPtr<IZorAccElement> token;
            if (auto rc = ScanToken(token))
                return rc;
            array->Append(token.Get());
        }
        tokens = array;
        return nullptr;
    }

private:
    struct Mark {
        const char16_t* at = nullptr;
        uint64_t line = 0;
        uint64_t column = 0;
    };

    Mark Here() const noexcept
    {
        return {cursor_, line_, static_cast<uint64_t>(cursor_ - lineStart_)};
    }
    void MarkToken() noexcept { token_ = Here(); }

    CZorPtr<IZorAccLocation> LocationOf(const Mark& mark) const
    {
        return ZorNew<CZorAccLocation>(source_, static_cast<uint64_t>(mark.at - start_), mark.line, mark.column);
    }
    CZorPtr<IZorAccLocation> TokenLocation() const { return LocationOf(token_); }

    // Reports at the marked start rather than at the cursor, so an error found deep inside a
    // number or comment still points at its first unit.
    [[nodiscard]] CZorPtr<IZorRc> Fail(uint64_t site, uint32_t code) const
    {
        return ZorAccRcAt(site, code, TokenLocation().Get());
    }

    // At a line feed: the next line starts after it and after any CR or LF
    // units that follow it directly, so a CR-LF-CR run counts no columns.
    void NewLine() noexcept
    {
        ++line_;
        lineStart_ = cursor_;
        // Only the column base skips the run of line breaks. Any later line feed in the run is
        // still reached by the callers' loops and counted as its own line.
        while (lineStart_ < end_ && (*lineStart_ == kLineFeed || *lineStart_ == kCarriageReturn))
            ++lineStart_;
    }

    bool SkipBlanks() noexcept
    {
        bool skipped = false;
        // Tab, carriage return, space and NUL are skipped, and NUL is traced. A line feed also
        // advances the line count.
        while (cursor_ < end_) {
            const char16_t c = *cursor_;
            if (c == kLineFeed)
                NewLine();
            else if (c == 0)
                ZOR_TRACE();
            else if (c != kTab && c != kCarriageReturn && c != u' ')
                break;
            ++cursor_;
            skipped = true;
        }
        // True if anything was skipped, so that Run re-marks before it looks further.
        return skipped;
    }

    // Up to and including the next line feed, or to the end of the text.
    void SkipLine() noexcept
    {
        while (cursor_ < end_) {
            if (*cursor_ == kLineFeed) {
                NewLine();
                ++cursor_;
                return;
            }
            ++cursor_;
        }
    }

    [[nodiscard]] CZorPtr<IZorRc> SkipComment(bool& skipped)
    {
        // Run's loop guarantees that cursor_ is inside the text here. A slash at the last unit, or
        // one followed by anything but / or *, is left for ScanOperator as a divide.
        if (*cursor_ != u'/' || cursor_ + 1 >= end_)
            return nullptr;
        if (cursor_[1] == u'/') {
            cursor_ += 2;
            SkipLine();
            skipped = true;
            return nullptr;
        }
        if (cursor_[1] == u'*') {
            cursor_ += 2;
            skipped = true;
            return SkipBlockComment();
        }
        return nullptr;
    }

    // The opening "/*" is already skipped. Nesting is counted rather than
    // recursed into, so its depth costs no stack.
    [[nodiscard]] CZorPtr<IZorRc> SkipBlockComment()
    {
        uint32_t depth = 1;
        for (;;) {
            // An unclosed comment is reported at the token mark, which is the outermost comment's
            // opening.
            if (cursor_ >= end_)
                return Fail(kSiteCommentOpenAtEnd, ZorAccErrorCode::kCommentsDoNotMatch);
            const char16_t c = *cursor_;
            const bool hasNext = cursor_ + 1 < end_;
            if (c == u'/' && hasNext && cursor_[1] == u'/') {
                // A line comment hides a "*/" on the rest of its line.
                cursor_ += 2;
                SkipLine();
                continue;
            }
            if (c == u'/' && hasNext && cursor_[1] == u'*') {
                // The opener that would exceed the limit is reported at its own position through
                // Here(), not at the outer comment.
                if (depth == kZorAccMaxCommentNesting)
                    return ZorAccRcAt(kSiteCommentTooDeep, ZorAccErrorCode::kCommentsDoNotMatch,
                                      LocationOf(Here()).Get());
                ++depth;
                cursor_ += 2;
                continue;
            }
            // A "*" as the last unit can never close the comment, so it fails at once. A "*"
            // followed by anything but "/" falls through and is skipped.
            if (c == u'*') {
                if (!hasNext)
                    return Fail(kSiteCommentStarAtEnd, ZorAccErrorCode::kCommentsDoNotMatch);
                if (cursor_[1] == u'/') {
                    cursor_ += 2;
                    if (--depth == 0)
                        return nullptr;
                    continue;
                }
            }
            // Line feeds inside the comment still count lines, so later locations stay correct.
            if (c == kLineFeed)
                NewLine();
            ++cursor_;
        }
    }

    [[nodiscard]] CZorPtr<IZorRc> ScanToken(CZorPtr<IZorAccElement>& token)
    {
        // The order of these tests matters. Operator units are tested before digits, and a letter
        // always starts a name even if digits follow.
        const char16_t c = *cursor_;
        if (IsLetter(c))
            return ScanName(token);
        if (IsOperatorUnit(c))
            return ScanOperator(token);
        bool opening = false;
        if (BracketKindOf(c, opening) != ZorAccBracketKind::kNone)
            return ScanBracket(token);
        if (IsDigit(c))
            return ScanNumber(token);
        if (c == u'"')
            return ScanString(token);
        return Fail(kSiteUnknownCharacter, ZorAccErrorCode::kUnknownCharacter);
    }

    [[nodiscard]] CZorPtr<IZorRc> ScanName(CZorPtr<IZorAccElement>& token)
    {
        const char16_t* first = cursor_;
        // After the first letter, letters, digits and underscore continue the name, so "x1_y" is
        // one name.
        while (cursor_ < end_ && (IsLetter(*cursor_) || IsDigit(*cursor_)))
            ++cursor_;
        const std::u16string_view name(first, static_cast<size_t>(cursor_ - first));
        // Only the exact spelling turns into an operator; "IsElementOfX" stays a name.
        if (name == kIsElementOfWord)
            token = ZorNew<CZorAccElement>(TokenLocation().Get(), ZorAccOpCode::kIsElementOf);
        else
            token = ZorNew<CZorAccElement>(TokenLocation().Get(), XZorString::Of(name).Get());
        return nullptr;
    }

    // Longest match first: at most three units are looked at.
    [[nodiscard]] CZorPtr<IZorRc> ScanOperator(CZorPtr<IZorAccElement>& token)
    {
        // Each table is consulted only if enough units remain, so no view runs past end_. Example:
        // "!==" matches the triple table, while "<==" matches "<=" and leaves "=" for the next
        // token.
        const auto remaining = static_cast<size_t>(end_ - cursor_);
        const OperatorText* found = nullptr;
        if (remaining >= 3)
            found = Match(kTripleOperators, std::u16string_view(cursor_, 3));
        if (!found && remaining >= 2)
            found = Match(kDoubleOperators, std::u16string_view(cursor_, 2));
        if (!found)
            found = Match(kSingleOperators, std::u16string_view(cursor_, 1));
        if (!found)
            return Fail(kSiteUnknownOperator, ZorAccErrorCode::kUnknownOperator);
        cursor_ += found->text.size();
        token = ZorNew<CZorAccElement>(TokenLocation().Get(), found->code);
        return nullptr;
    }

    [[nodiscard]] CZorPtr<IZorRc> ScanBracket(CZorPtr<IZorAccElement>& token)
    {
        bool opening = false;
        // Kind and direction are read again here, because ScanToken only tested that the unit is a
        // bracket.
        const uint32_t kind = BracketKindOf(*cursor_, opening);
        ++cursor_;
        token = ZorNew<CZorAccElement>(TokenLocation().Get(), kind, opening);
        return nullptr;
    }

    // The text is kept as written ("1e", "2.", "007" included); the resolver
    // reads the value.
    [[nodiscard]] CZorPtr<IZorRc> ScanNumber(CZorPtr<IZorAccElement>& token)
    {
        const char16_t* first = cursor_;
        bool real = false;
        bool exponent = false;
        // Accepts digits, one point, one exponent letter and a sign directly after that letter;
        // any other unit ends the constant. Example: "1.5e-3" is one real token, "1+2" stops
        // before "+", and "1.2.3" fails at its first unit.
        for (; cursor_ < end_; ++cursor_) {
            const char16_t c = *cursor_;
            if (IsDigit(c))
                continue;
            if (c == u'.') {
                if (real)
                    return Fail(kSiteSecondPoint, ZorAccErrorCode::kUnexpectedCharacterInConstant);
                real = true;
                continue;
            }
            if (c == u'e' || c == u'E') {
                if (exponent)
                    return Fail(kSiteSecondExponent, ZorAccErrorCode::kUnexpectedCharacterInConstant);
                // An exponent makes the constant real even without a point, so "2e3" is real.
                real = exponent = true;
                continue;
            }
            // cursor_ > first keeps the look-back inside the token.
            if ((c == u'+' || c == u'-') && cursor_ > first && (cursor_[-1] == u'e' || cursor_[-1] == u'E'))
                continue;
            break;
        }
        const int32_t kind = real ? ZorAccOpCode::kRealConstant : ZorAccOpCode::kIntegerConstant;
        const std::u16string_view written(first, static_cast<size_t>(cursor_ - first));
        token = ZorNew<CZorAccElement>(TokenLocation().Get(), kind, XZorString::Of(written).Get());
        return nullptr;
    }

    // No escapes: a literal ends at the next double quote or, without error,
    // at the end of the text. NUL units are dropped.
    [[nodiscard]] CZorPtr<IZorRc> ScanString(CZorPtr<IZorAccElement>& token)
    {
        // Skips the opening quote. The token is still located at the quote because the mark was
        // taken before it.
        ++cursor_;
        const char16_t* first = cursor_;
        uint64_t nuls = 0;
        for (; cursor_ < end_ && *cursor_ != u'"'; ++cursor_) {
            // Line feeds inside a literal count lines like any others.
            if (*cursor_ == kLineFeed)
                NewLine();
            else if (*cursor_ == 0)
                ++nuls;
        }
        const char16_t* last = cursor_;
        // The closing quote is consumed but kept out of the text; an unclosed literal has none to
        // consume.
        if (cursor_ < end_)
            ++cursor_;
        CZorPtr<IZorString> text;
        // Without NUL units, the literal's units are taken as they stand. Otherwise a builder
        // sized to the remaining count receives only the non-NUL units. Example: a, NUL, b gives a
        // size of 3 minus 1 and the text "ab".
        if (nuls == 0) {
            text = XZorString::Of(std::u16string_view(first, static_cast<size_t>(last - first)));
        } else {
            XZorString::Builder b;
            XZorString::NewSized(b, static_cast<uint64_t>(last - first) - nuls);
            char16_t* to = b->Text();
            for (const char16_t* p = first; p < last; ++p) {
                if (*p != 0)
                    *to++ = *p;
            }
            XZorString::Freeze(b, text);
        }
        token = ZorNew<CZorAccElement>(TokenLocation().Get(), ZorAccOpCode::kStringConstant, text.Get());
        return nullptr;
    }

    // source_ goes into every location. lineStart_ may sit ahead of cursor_ while a run of line
    // breaks is being skipped.
    IZorBase* source_;
    const char16_t* start_;
    const char16_t* cursor_;
    const char16_t* end_;
    const char16_t* lineStart_;
    uint64_t line_ = 1;
    // The start of the token or comment being scanned; Fail and every token's location use it.
    Mark token_;
};

} // namespace

CZorPtr<IZorRc> TokenizeSource(IZorBase* source, IZorString* text, CZorPtr<IZorArrayV>& tokens)
{
    // Reset first, so a failed scan leaves no earlier result behind.
    tokens.Reset();
    if (!text)
        ZOR_TRACE();
    // A null text scans as zero units, giving success and an empty token array.
    XZorAccLinearParser parser(source, text ? text->GetText() : u"", text ? text->GetLength() : 0);
    return parser.Run(tokens);
}
