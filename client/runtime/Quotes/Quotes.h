// XQmquQuotes: computes one quote from a compiled model, without any cache.
#pragma once

#include "client/runtime/Quotes/Quote.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/String.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

struct XQmquQuotes {
    // The cash symbol "$" is worth 1 without asking the model. Any other
    // symbol is priced at exp of the last point of the model's logarithmic
    // quotes series, with ask equal to bid; the caller must have made symbol
    // the model's current symbol. A missing or empty series fails with
    // ZorErrFileNotFound. out is emptied first and filled on success.
    [[nodiscard]] static CZorPtr<IZorRc> GetQuote(IQmxxInterface* environment, IQmcxInterface* model,
                                                  IZorString* symbol, CZorPtr<IQmquQuote>& out);
};
