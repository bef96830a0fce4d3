// Tick marks of a plain real axis: a step of 1, 2 or 10 times a power of ten,
// every tenth tick major and the one halfway between medium.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"

#include <cstdint>

struct ZorUiXyRealAxisRequest {
    double min = 0.0;
    double max = 0.0;
    // The number of intervals the caller would like at most.
    uint64_t count = 0;
};

// An array of CZorUiXyGraphAxisShtrih in ascending position; never null,
// empty for an unusable request.
CZorPtr<IZorArray> ZorUiXyRealAxisTicks(const ZorUiXyRealAxisRequest& request);
