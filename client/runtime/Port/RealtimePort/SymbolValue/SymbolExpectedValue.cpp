/*
 * Stores the rate and volatility unchanged, without checks; HasRate compares the rate with the
 * QmrtNoValue marker using `!=`, so a NaN rate counts as present.
 */
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"

#include "client/runtime/Interface/NoValue.h"

CQmrtSymbolExpectedValue::CQmrtSymbolExpectedValue(IZorBase* symbol, double rate, double volatility)
    : CQmrtSymbolRecord(symbol), rate_(rate), volatility_(volatility)
{
}

bool CQmrtSymbolExpectedValue::HasRate()
{
    return rate_ != QmrtNoValue;
}
