#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolPortValue.h"

#include <string_view>

CQmrtSymbolPortValue::CQmrtSymbolPortValue(IZorBase* symbol, double value, double rate, double deviation,
                                           double impliedRate)
    : symbol_(CZorPtr<IZorString>::Query(symbol)),
      value_(value),
      rate_(rate),
      deviation_(deviation),
      impliedRate_(impliedRate)
{
}

uint64_t CQmrtSymbolPortValue::GetKind()
{
    if (!symbol_)
        return 2;
    const std::u16string_view text(symbol_->GetText(), symbol_->GetLength());
    return text == u"$" ? 1 : 2;
}
