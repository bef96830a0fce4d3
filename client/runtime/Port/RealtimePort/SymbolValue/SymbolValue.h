// The expected rate and volatility of stock symbols from the strategy's
// optimized models: every model opened at the best point of a solution at
// the current date, and combined with the strategy's model weights. A
// stack object of one thread: filled, opened once, then asked for any
// number of symbols.
#pragma once

#include "client/runtime/Input/CumulativeData.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Port/RealtimePort/SymbolValue/SymbolExpectedValue.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/System/Times/Date.h"
#include "model/Interface/ModelInterface.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

struct XQmrtSymbolValue {
    // Set by the user before Open.
    CZorPtr<IQmxxInterface> environment;
    CZorPtr<IQmxxBreakFlag> breakFlag;
    CZorPtr<IQmrtProjectInput> projectInput;
    uint64_t solutionIndex = 0;

    // Set by Open: per model of the project, in its order, an IZorArray of
    // the model interface and its real-variable values.
    CZorPtr<IZorArray> models;
    CZorPtr<IZorDate> date;
    CZorPtr<IQmrtCumulativeData> cumulativeData;

    // Opens every model and takes cycle 0 of the previous project results;
    // the first failure is returned.
    [[nodiscard]] CZorPtr<IZorRc> Open();
    [[nodiscard]] CZorPtr<IZorRc> OpenModel(uint64_t index, CZorPtr<IQmcxInterface>& model,
                                            CZorPtr<IZorObjectMap>& realValues);
    // "$" is (0, 0) without asking a model.
    [[nodiscard]] CZorPtr<IZorRc> GetExpectedValue(IZorString* symbol, CZorPtr<IQmrtSymbolExpectedValue>& out);
};
