// The operation codes of operator tokens and parse nodes, and the kinds that
// tell tokens apart. The lexer makes only the operator codes; the parser makes
// the others. The priority of a code is the code with its low 8 bits cleared.
#pragma once

#include <cstdint>

namespace ZorAccOpCode {
// Leaves; a constant token carries the same number as its constant kind.
inline constexpr int32_t kName = 2;
inline constexpr int32_t kIntegerConstant = 3;
inline constexpr int32_t kRealConstant = 4;
inline constexpr int32_t kStringConstant = 5;

// [callee, content or absent]
inline constexpr int32_t kCall = 0x100;
inline constexpr int32_t kSquareCall = 0x101;
// [content], or no operand array for an empty group
inline constexpr int32_t kBlock = 0x102;
// "." [left, right]
inline constexpr int32_t kMember = 0x103;

// Unary signs, [operand]; the tokens are kAdd and kSubtract.
inline constexpr int32_t kNegate = 0x200;
inline constexpr int32_t kUnaryPlus = 0x201;
// "!", folded as an infix operator
inline constexpr int32_t kExclamation = 0x202;

inline constexpr int32_t kPower = 0x300;
inline constexpr int32_t kMultiply = 0x400;
inline constexpr int32_t kDivide = 0x401;
inline constexpr int32_t kRemainder = 0x402;
inline constexpr int32_t kAdd = 0x500;
inline constexpr int32_t kSubtract = 0x501;
inline constexpr int32_t kLess = 0x600;
inline constexpr int32_t kLessOrEqual = 0x601;
inline constexpr int32_t kGreater = 0x602;
inline constexpr int32_t kGreaterOrEqual = 0x603;
inline constexpr int32_t kEqual = 0x700;
inline constexpr int32_t kNotEqual = 0x701;
inline constexpr int32_t kStructurallyEqual = 0x702;
inline constexpr int32_t kStructurallyNotEqual = 0x703;
inline constexpr int32_t kAnd = 0x800;
inline constexpr int32_t kOr = 0x900;

// [leader, follower, ...], at least two
inline constexpr int32_t kJuxtaposition = 0xA00;
// ":"
inline constexpr int32_t kLabel = 0xB00;
inline constexpr int32_t kColonEqual = 0xC00;
// "<:", also written as the word IsElementOf
inline constexpr int32_t kIsElementOf = 0xC01;
// "="
inline constexpr int32_t kDefine = 0xC02;
// ",": [item, ...], zero or more
inline constexpr int32_t kList = 0xD00;
// ";": [statement, ...], one or more, each possibly absent
inline constexpr int32_t kSequence = 0x8000;
} // namespace ZorAccOpCode

// The code sign-extended, low 8 bits cleared: lower folds first.
constexpr int64_t ZorAccPriority(int32_t code) noexcept
{
    return static_cast<int64_t>(code) & ~int64_t{0xFF};
}

// A juxtaposition led by the name "real" folds after the comma, so that
// "real a, b" declares both names.
inline constexpr int64_t kZorAccRealJuxtapositionPriority = 0xD01;

namespace ZorAccElementKind {
inline constexpr uint32_t kName = 1;
inline constexpr uint32_t kBracket = 2;
inline constexpr uint32_t kOperator = 3;
inline constexpr uint32_t kConstant = 4;
} // namespace ZorAccElementKind

namespace ZorAccBracketKind {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kParentheses = 1;
inline constexpr uint32_t kSquare = 2;
inline constexpr uint32_t kCurly = 3;
} // namespace ZorAccBracketKind
