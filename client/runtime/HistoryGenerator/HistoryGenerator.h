// The self test's generator: the model dictates how the prices of its own
// stock symbols move. Starting from the synthetic pre-history of the shared
// history store, it walks every symbol forward point by point, asks the
// model for its price change rate at the previous point (the signal), adds
// normal noise of the requested yearly volatility, and stores each finished
// symbol as self-test tables. It reports the daily signal-to-noise ratio of
// what it generated.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

// A generated log price left [-175, 175]: extended code 1 above, 2 below.
inline constexpr uint64_t QmrtErrSelfTestOutOfRange = 0xba2f92dc87ce1e42;
inline constexpr uint64_t QmrtSelfTestAboveRange = 1;
inline constexpr uint64_t QmrtSelfTestBelowRange = 2;

// What the desktop asks of a self test. Copies share the objects.
struct QmrtHistoryGeneratorRequest {
    // IQmrtProjectInput: its configuration and its model inputs.
    CZorPtr<IZorBase> projectInput;
    // IZorBlockInteger: the key of the model input to test.
    CZorPtr<IZorBase> modelKey;
    // IZorObjectMap, generic-variable Id to the chosen index; may be null.
    CZorPtr<IZorBase> genericValues;
    // IZorObjectMap, real-variable Id to its value; null counts as empty.
    CZorPtr<IZorBase> realValues;
    // Of the noise, per year.
    double volatility = 0.0;
};

struct QmrtHistoryGeneratorContext {
    // Its stop level is polled before every point; its zone dates them.
    CZorPtr<IQmxxInterface> environment;
    // A further stop signal; may be null.
    CZorPtr<IZorBreakFlag> breakFlag;
    // On success: [IZorInteger QmrtMsgHistoryResult, IZorReal ratio]; null
    // when the run was stopped.
    CZorPtr<IZorBase> result;
};

// One self test on the caller's thread. Every failure is returned at once;
// the symbols completed before it keep their tables.
[[nodiscard]] CZorPtr<IZorRc> GenerateHistory(QmrtHistoryGeneratorContext& context,
                                              const QmrtHistoryGeneratorRequest& request);

// The daily signal-to-noise ratio from the summed squares of the yearly
// signal and of the yearly noise amplitude over every generated step.
double QmrtSelfTestRatio(double signalEnergy, double noiseEnergy) noexcept;
