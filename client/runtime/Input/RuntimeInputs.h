// What a run receives from the desktop: four input interfaces that the
// desktop implements on records of its own. The runtime only calls the
// getters; inputs never change after construction and are read from several
// threads at once without locks. Every getter that hands out an object
// empties the out slot first and fills it with a reference for the caller
// (nothing when the field is empty).
#pragma once

#include "client/runtime/Input/Config/ProjectConfig.h"
#include "client/runtime/Input/Config/TradingConfig.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"
#include "core/common/Values/String.h"
#include "math/ac/Interface/SourceFactory/AcSourceFactory.h"

#include <cstdint>

// The results the inputs carry; defined with the results.
struct IQmrtProjectResults;
struct IQmrtAtomicResults;

// The optimization settings of one model.
struct IQmrtAtomicConfig : IZorBase {
    ZOR_INTERFACE(IQmrtAtomicConfig, IZorBase, 0x8d7298e34c0bb0e)

    // The discrete iterations one solution may take; 0 means no budget.
    virtual uint64_t GetMaxDiscreteIterations() = 0;
};

// One model of a strategy.
struct IQmrtAtomicInput : IZorBase {
    ZOR_INTERFACE(IQmrtAtomicInput, IZorBase, 0xc0817aa382e8f16)

    virtual void GetModelKey(CZorPtr<IZorBlockInteger>& out) = 0;
    // The checksum of the model's sources.
    virtual void GetSourceIdentity(CZorPtr<IZorBlockInteger>& out) = 0;
    virtual void GetSources(CZorPtr<IZorAcStdSourceFactory>& out) = 0;
    virtual void GetAtomicConfig(CZorPtr<IQmrtAtomicConfig>& out) = 0;
    // The model's results so far; may be none.
    virtual void GetPreviousResults(CZorPtr<IQmrtAtomicResults>& out) = 0;
    // The project input's run flag.
    virtual uint8_t GetRunFlag() = 0;
};

// One strategy with its models.
struct IQmrtProjectInput : IZorBase {
    ZOR_INTERFACE(IQmrtProjectInput, IZorBase, 0xb205e3de7a62789f)

    virtual void GetIdentity(CZorPtr<IZorBlockInteger>& out) = 0;
    virtual void GetProjectConfig(CZorPtr<IQmrtProjectConfig>& out) = 0;
    // IQmrtAtomicInput elements; a model's index is its position here.
    virtual void GetAtomicInputs(CZorPtr<IZorArray>& out) = 0;
    virtual void GetName(CZorPtr<IZorString>& out) = 0;
    // The results of the strategy's last completed run; may be none.
    virtual void GetPreviousResults(CZorPtr<IQmrtProjectResults>& out) = 0;
    // 0 for an ordinary optimization, 1 for a reset-and-reoptimize run and
    // for the self test; copied into the results, deciding nothing.
    virtual uint8_t GetRunFlag() = 0;
};

// The realtime-trading branch.
struct IQmrtTradingInput : IZorBase {
    ZOR_INTERFACE(IQmrtTradingInput, IZorBase, 0xff3bb64374e60ecf)

    virtual void GetProjectInput(CZorPtr<IQmrtProjectInput>& out) = 0;
    virtual void GetTradingConfig(CZorPtr<IQmrtTradingConfig>& out) = 0;
    virtual void GetSources(CZorPtr<IZorAcStdSourceFactory>& out) = 0;
    // IQmrtSymbolPortItem elements, cash included.
    virtual void GetPortItems(CZorPtr<IZorArray>& out) = 0;
    // True when the project input's previous results are there and
    // complete; every missing link answers false.
    virtual bool HasProjectResults() = 0;
};
