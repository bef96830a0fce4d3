/*
 * Keeps a token's source object, UTF-16 offset, line and column as given.
 */
#include "math/ac/Compiler/LinearInput/AccLocation.h"

CZorAccLocation::CZorAccLocation(IZorBase* source, uint64_t offset, uint64_t line, uint64_t column) noexcept
    : source_(source), offset_(offset), line_(line), column_(column)
{
}
