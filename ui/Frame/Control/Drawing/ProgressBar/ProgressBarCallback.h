// What the progress bar asks its application ten times a second.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <cstdint>

struct IZorUiProgressBarCallback : IZorBase {
    ZOR_INTERFACE(IZorUiProgressBarCallback, IZorBase, 0x23f7fdb88d1a1146)

    // The fraction done, 0 to 1; the bar clamps other values.
    virtual double GetProgress() { return 0.0; }
    // Not asked by the progress bar.
    virtual double ReservedQuery() { return 0.0; }
    // The text left of the bar; null shows none.
    virtual void GetProgressCaption(CZorPtr<IZorString>& /*out*/) {}
    // Not asked by the progress bar.
    virtual bool IsIdle() { return false; }
};
