/*
 * Builds a quote record and checks only its spread.
 */
#include "client/runtime/Quotes/Quote.h"

#include "core/common/Object/Tracer.h"

CQmquQuote::CQmquQuote(IZorBase* symbol, double ask, double bid)
    : CQmrtSymbolRecord(symbol), ask_(ask), bid_(bid)
{
    // Negated so that a NaN spread is traced too.
    if (!(GetHalfSpread() >= 0))
        ZOR_TRACE();
}
