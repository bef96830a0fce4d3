#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"

#include "client/runtime/Interface/NoValue.h"

CQmrtSymbolExpectedValue::CQmrtSymbolExpectedValue(IZorBase* symbol, double rate, double volatility)
    : rate_(rate), volatility_(volatility), symbol_(CZorPtr<IZorString>::Query(symbol))
{
}

bool CQmrtSymbolExpectedValue::HasRate()
{
    return rate_ != QmrtNoValue;
}
