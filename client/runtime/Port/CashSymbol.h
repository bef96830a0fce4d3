// The cash position's symbol and the kind a portfolio record answers for it
// and for every other symbol.
#pragma once

#include "core/common/Values/String.h"

#include <cstdint>
#include <string_view>

inline constexpr std::u16string_view kQmrtCashSymbol = u"$";
inline constexpr int32_t kQmrtCashKind = 1;
inline constexpr int32_t kQmrtStockKind = 2;

// A null symbol is not the cash.
inline bool QmrtIsCash(IZorString* symbol) noexcept
{
    return XZorString::View(symbol) == kQmrtCashSymbol;
}

inline int32_t QmrtKindOf(IZorString* symbol) noexcept
{
    return QmrtIsCash(symbol) ? kQmrtCashKind : kQmrtStockKind;
}
