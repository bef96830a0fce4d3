// The lexer: one source item's text becomes an array of tokens
// (IZorAccElement), each located at its first character, or the first
// lexical error as a CZorAccRc at the token (or comment) being scanned.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"

#include <cstdint>

// Block comments nest up to this many levels; the "/*" that would open one
// more fails with 0x1004, so hostile text cannot exhaust anything.
inline constexpr uint32_t kZorAccMaxCommentNesting = 256;

// tokens is emptied first and receives a new growable array of tokens in text
// order (empty for a text of blanks and comments) only on success. Every
// location holds a reference to source, which may be null. A null text is
// traced and scanned as the empty text.
[[nodiscard]] CZorPtr<IZorRc> TokenizeSource(IZorBase* source, IZorString* text, CZorPtr<IZorArrayV>& tokens);
