/*
 * Builds the immutable position value, storing all four figures unchanged, and works out its kind
 * on each call from the stored symbol through QmrtKindOf instead of storing it.
 */
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"

#include "client/runtime/Port/CashSymbol.h"

CQmrtSymbolPortValue::CQmrtSymbolPortValue(IZorBase* symbol, double value, double rate, double deviation,
                                           double impliedRate)
    : CQmrtSymbolRecord(symbol),
      value_(value),
      rate_(rate),
      deviation_(deviation),
      impliedRate_(impliedRate)
{
}

uint64_t CQmrtSymbolPortValue::GetKind()
{
    return static_cast<uint64_t>(QmrtKindOf(symbol_.Get()));
}
