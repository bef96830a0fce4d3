// One position of a portfolio: a stock or the cash.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IQmrtSymbolPortItem : IZorBase {
    ZOR_INTERFACE(IQmrtSymbolPortItem, IZorBase, 0x132c5a9b412ea81d)

    // Null when the item was made without a string.
    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    // Shares of a stock, or the cash amount in dollars.
    virtual double GetQuantity() = 0;
    // 1 for the cash ("$"), 2 for everything else.
    virtual int32_t GetKind() = 0;
};
