// The entry through which the runtime obtains a model it can evaluate: the
// model's sources, optionally with the built-in source "__System1", compiled
// against the library's names in passes until the generic-variable choices
// settle, then resolved by the steps the run flags select.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"
#include "model/Interface/ModelInterface.h"

#include <cstdint>

// Which steps run.
inline constexpr uint64_t QmcxRunPriceChangeRate = 0x1;
inline constexpr uint64_t QmcxRunVolatility = 0x2;
inline constexpr uint64_t QmcxRunStockSymbols = 0x4;
inline constexpr uint64_t QmcxRunConfiguration = 0x8;
inline constexpr uint64_t QmcxRunInputSeries = 0x10;
inline constexpr uint64_t QmcxRunGraphs = 0x20;
inline constexpr uint64_t QmcxRunSystemSource = 0x10000;
// Not a bit: every word from this value on accepts a model without
// StockSymbols.
inline constexpr uint64_t QmcxRunStockSymbolsOptional = 0x80000000;

// Read by the entry; it keeps no reference to the record.
struct QmcxCreateParams {
    // Kept as IQmxxBreakFlag when it answers; may be null.
    CZorPtr<IZorBase> breakFlag;
    // Kept as IQmxxInterface: the exchange's time zone.
    CZorPtr<IZorBase> environment;
    // Handed to the session as it is; may be null.
    CZorPtr<IZorBase> projectConfig;
    CZorPtr<IZorAcSourceFactory> sources;
    // The first pass's assignment (IZorObjectMap, Id to IZorInteger index);
    // null or no map means none.
    CZorPtr<IZorBase> initialAssignment;
    uint64_t runFlags = 0;
    // A history-generator run reads its stock prices from the generator.
    bool historyGenerator = false;
};

// The model of the last pass, or the first failure unchanged (model null).
// Whatever model held is released first.
[[nodiscard]] CZorPtr<IZorRc> QmcxCreateInterface(const QmcxCreateParams& params, CZorPtr<IQmcxInterface>& model);

// A new standard collection with the given collection's name (the empty
// name when it has none), its items in cursor order, then "__System1". A
// failing cursor's code is returned unchanged.
[[nodiscard]] CZorPtr<IZorRc> QmcxAddSystemSource(IZorAcSourceFactory* sources, CZorPtr<IZorAcSourceFactory>& out);

// The resolution steps of one pass, in a fixed order, each when its flag is
// set; the first failure is returned unchanged.
[[nodiscard]] CZorPtr<IZorRc> QmcxResolveModel(const QmcxCreateParams& params, CQmcxInterface& model);
