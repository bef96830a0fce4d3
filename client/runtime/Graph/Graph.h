// The model graph: the lines of a model's Graph procedures sampled at the
// dates of its history for one symbol, as curves the desktop draws. Runs on
// the caller's thread; nothing outlives the call but the curves.
#pragma once

#include "client/runtime/Execution/Atomic/Optimization/OptOutValues.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/Values/String.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

struct QmrtGraphParams {
    CZorPtr<IQmxxInterface> environment;
    // Always null for the graph of the desktop.
    CZorPtr<IZorBreakFlag> breakFlag;
    // Generic-variable Id to the chosen index: the model's starting
    // assignment; may be null.
    CZorPtr<IZorObjectMap> genericValues;
    // Real-variable Id to its value; may be null.
    CZorPtr<IZorObjectMap> realValues;
    // For every line that names no symbol of its own; may be null.
    CZorPtr<IZorString> symbol;
};

// One IZorUiSourceFunction per element of the model's graph-line array, in
// its order: red, green, blue, then black, each one pixel wide. A line's
// points are (date in seconds since 2000-01-01 00:00 UTC, value) at the
// dates of its symbol's prices inside the historical period; a date at
// which the line's value fails has no point. out is emptied first and set
// only on success; a failure of the model or of a symbol's prices comes
// back unchanged.
[[nodiscard]] CZorPtr<IZorRc> BuildModelGraph(const QmrtGraphParams& params, IZorBase* sources,
                                              CZorPtr<IZorArray>& out);

// The symbol becomes the model's current symbol; out gets the output values
// of its logarithmic prices over the historical period, or stays empty when
// the model gives no price series and no failure.
[[nodiscard]] CZorPtr<IZorRc> BuildSymbolOutValues(IZorString* symbol, IQmxxInterface* environment,
                                                   IQmcxInterface& model, CZorPtr<IQmrtOptOutValues>& out);
