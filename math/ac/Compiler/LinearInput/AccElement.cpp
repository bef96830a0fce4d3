/*
 * Builds the four kinds of lexer token. Each constructor fixes the kind, and the fields that kind
 * does not use keep their defaults: code 0, bracket kind none, not opening, and null text. A
 * constant's code is its constant kind.
 */
#include "math/ac/Compiler/LinearInput/AccElement.h"

CZorAccElement::CZorAccElement(IZorAccLocation* location, IZorString* text) noexcept
    : text_(text), location_(location), kind_(ZorAccElementKind::kName)
{
}

CZorAccElement::CZorAccElement(IZorAccLocation* location, int32_t constantKind, IZorString* text) noexcept
    : text_(text), location_(location), kind_(ZorAccElementKind::kConstant), code_(constantKind)
{
}

CZorAccElement::CZorAccElement(IZorAccLocation* location, int32_t code) noexcept
    : location_(location), kind_(ZorAccElementKind::kOperator), code_(code)
{
}

CZorAccElement::CZorAccElement(IZorAccLocation* location, uint32_t bracketKind, bool opening) noexcept
    : location_(location), kind_(ZorAccElementKind::kBracket), bracketKind_(bracketKind), opening_(opening)
{
}
