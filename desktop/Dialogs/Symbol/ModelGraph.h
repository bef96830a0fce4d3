// IQmdeModelGraph: what the model's Graph tab offers the dialogs it opens:
// its test values (as IQmdeModelUtVariables) and the stock symbol its
// graphs are evaluated for.
#pragma once

#include "core/common/Values/String.h"
#include "desktop/Dialogs/TestValues/ModelUtVariables.h"

struct IQmdeModelGraph : IQmdeModelUtVariables {
    ZOR_INTERFACE(IQmdeModelGraph, IQmdeModelUtVariables, 0x60b89994b024f0b7)

    // Null while the tab has none.
    virtual void GetSymbol(CZorPtr<IZorString>& out) = 0;
    // Kept as IZorString; anything else clears the symbol.
    virtual void SetSymbol(IZorBase* text) = 0;
};
