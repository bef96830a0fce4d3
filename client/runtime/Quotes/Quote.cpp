#include "client/runtime/Quotes/Quote.h"

#include "core/common/Object/Tracer.h"

CQmquQuote::CQmquQuote(IZorBase* symbol, double ask, double bid)
    : symbol_(CZorPtr<IZorString>::Query(symbol)), ask_(ask), bid_(bid)
{
    if (!(GetHalfSpread() >= 0))
        ZOR_TRACE();
}
