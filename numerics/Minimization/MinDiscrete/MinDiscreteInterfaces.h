// The discrete minimizer's contract. A point is one signed 64-bit index per
// variable, each in its variable's closed range [lo, hi]; the minimizer never
// evaluates the function itself: Run names the next point whose value it
// needs, the caller evaluates it and hands the value back with SetValue.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Map/ObjectMapInterfaces.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <cstdint>

// Filled by IZorLabMinDiscreteFunction::GetRange.
struct ZorLabMinDiscreteRange {
    int64_t lo = 0;
    // Inclusive.
    int64_t hi = 0;
    // Centre and spread of the normal distribution start points are drawn from.
    double mean = 0.0;
    double deviation = 0.0;
};

// The function's description; implemented by the runtime.
struct IZorLabMinDiscreteFunction : IZorBase {
    ZOR_INTERFACE(IZorLabMinDiscreteFunction, IZorBase, 0x5c8b7f6a1822fbbd)

    // The number of variables; 0 leaves nothing to search.
    virtual uint64_t GetCount() = 0;
    // True for a point that must never be evaluated; the same answer for the
    // same point throughout a search.
    virtual bool IsExcluded(IZorBlockInteger* point) = 0;
    // lo <= hi and the start distribution of variable i.
    virtual void GetRange(uint64_t i, ZorLabMinDiscreteRange& range) = 0;
};

struct IZorLabMinDiscreteExecute : IZorBase {
    ZOR_INTERFACE(IZorLabMinDiscreteExecute, IZorBase, 0xcc3c296f7afd13ad)

    // Advances the search until it needs a value it does not know: point
    // receives that point, or null once the search has ended (every grid
    // point visited, or no new start point found). Fails only when a point
    // the search relied on turned out excluded.
    [[nodiscard]] virtual CZorPtr<IZorRc> Run(IZorLabMinDiscreteFunction* function,
                                              CZorPtr<IZorBlockInteger>& point) = 0;
    // As Run, with the point as the one element of a new array (a null
    // element once the search has ended).
    [[nodiscard]] virtual CZorPtr<IZorRc> RunBatch(IZorLabMinDiscreteFunction* function,
                                                   CZorPtr<IZorArray>& points) = 0;
    // The product of the ranges' sizes, wrapping past 2^64; 1 without variables.
    virtual uint64_t GetGridSize(IZorLabMinDiscreteFunction* function) = 0;
    // Visited points with a value, and those found excluded; either may be null.
    virtual void GetCounts(uint64_t* evaluated, uint64_t* excluded) = 0;
    // Stores the value of a point, replacing an earlier one.
    [[nodiscard]] virtual CZorPtr<IZorRc> SetValue(IZorBlockInteger* point, double value) = 0;
    // The first point with the smallest value; false (null, 0) when none has one.
    virtual bool GetBest(CZorPtr<IZorBlockInteger>& point, double& value) = 0;
    // Local minimum -> its curvature measure (IZorReal).
    virtual void GetLocalMinima(CZorPtr<IZorObjectMap>& out) = 0;
    // Everything learned so far, for a later search to resume with.
    virtual void GetRestartPoint(CZorPtr<IZorDataStreamable>& out) = 0;
};

struct IZorLabMinDiscreteRestartPoint : IZorBase {
    ZOR_INTERFACE(IZorLabMinDiscreteRestartPoint, IZorBase, 0x08161d49120e0d49)

    // Visited points with a value, and those found excluded.
    virtual uint64_t GetEvaluatedCount() = 0;
    virtual uint64_t GetExcludedCount() = 0;
};
