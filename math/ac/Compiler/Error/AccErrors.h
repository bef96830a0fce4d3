// The formula language's error ids and its formula error codes.
//
// A formula error code is an unsigned 32-bit number grouped by stage in the
// high nibble of 16 bits: 0x1xxx lexical, 0x2xxx syntax, 0x3xxx resolution,
// 0x4xxx evaluation, 0xF000 internal.
#pragma once

#include "core/common/ReturnCode/ReturnCode.h"

#include <cstdint>

// Every CZorAccRc.
inline constexpr uint64_t ZorErrAccCompile = 0x271727dd5099351c;
// Every CZorAccLinkRc: a name that no scope defines.
inline constexpr uint64_t ZorErrAccLink = 0x13140da3d6a1bc4d;
// An evaluation failure (a CZorRc with the formula error code as extended
// code and the function's name as note); the shared missing-value code
// carries it too, so it is that code's id.
inline constexpr uint64_t ZorErrAcEvaluation = ZorAcUnknownValueErrorId;

namespace ZorAccErrorCode {
inline constexpr uint32_t kUnknownOperator = 0x1001;
inline constexpr uint32_t kUnknownCharacter = 0x1002;
inline constexpr uint32_t kUnexpectedCharacterInConstant = 0x1003;
inline constexpr uint32_t kCommentsDoNotMatch = 0x1004;

inline constexpr uint32_t kBracketsDoNotMatch = 0x2001;
inline constexpr uint32_t kUnsupportedOperator = 0x2002;
inline constexpr uint32_t kOperandRequired = 0x2003;
inline constexpr uint32_t kUnsupportedOperation = 0x2004;
inline constexpr uint32_t kRedefinitionOfObject = 0x2005;

inline constexpr uint32_t kUnknownName = 0x3001;
inline constexpr uint32_t kUnknownMember = 0x3002;
inline constexpr uint32_t kUnknownOperation = 0x3003;
inline constexpr uint32_t kArgumentsNumber = 0x3004;
inline constexpr uint32_t kArgumentType = 0x3005;
inline constexpr uint32_t kUnknownArgumentLabel = 0x3006;
inline constexpr uint32_t kDuplicateArgumentLabel = 0x3007;
inline constexpr uint32_t kInvalidArgumentValue = 0x3008;
inline constexpr uint32_t kUnexpectedCallArgument = 0x3009;
inline constexpr uint32_t kMissingArgument = 0x300A;
inline constexpr uint32_t kNotElementOf = 0x300B;
inline constexpr uint32_t kNotFunction = 0x300C;
inline constexpr uint32_t kNotVariable = 0x300D;
inline constexpr uint32_t kNotPrimitiveName = 0x300E;
inline constexpr uint32_t kNotOperator = 0x300F;
inline constexpr uint32_t kNotLeftHandSide = 0x3010;
inline constexpr uint32_t kNotConstant = 0x3011;
inline constexpr uint32_t kNotStructure = 0x3012;
inline constexpr uint32_t kNotRealVariable = 0x3013;
inline constexpr uint32_t kNotInteger = 0x3014;
inline constexpr uint32_t kNotKernel = 0x3015;
inline constexpr uint32_t kOperatorRequired = 0x3017;
inline constexpr uint32_t kSymbolRedefinition = 0x3018;
inline constexpr uint32_t kDividingByZero = 0x3019;
inline constexpr uint32_t kConstantSyntax = 0x301A;
inline constexpr uint32_t kTypeMismatch = 0x301C;
inline constexpr uint32_t kDimensionsMismatch = 0x301D;
inline constexpr uint32_t kUndefinedSymbol = 0x301E;
inline constexpr uint32_t kErrorDirective = 0x301F;

// The missing value; it has no text of its own, the desktop words it.
inline constexpr uint32_t kUnknownValue = static_cast<uint32_t>(ZorAcUnknownValueExtCode);
inline constexpr uint32_t kIndexOutOfRange = 0x4002;
inline constexpr uint32_t kInvalidParameter = 0x4003;
inline constexpr uint32_t kOverflow = 0x4004;
inline constexpr uint32_t kInvalidArgument = 0x4005;
inline constexpr uint32_t kUnexpected = 0x4006;

inline constexpr uint32_t kInternal = 0xF000;
} // namespace ZorAccErrorCode
