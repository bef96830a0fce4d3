/*
 * Classes the item by its symbol text: "$" is the cash (1), and anything else is 2.
 */
#include "client/runtime/Port/SymbolPortItem.h"

#include <string_view>

int32_t CQmrtSymbolPortItem::GetKind()
{
    return XZorString::View(symbol_) == std::u16string_view(u"$") ? 1 : 2;
}
