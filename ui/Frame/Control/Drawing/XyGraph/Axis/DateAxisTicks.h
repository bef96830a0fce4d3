// Tick marks of a date axis: a step of whole years, months, days, hours or
// minutes, each tick labelled with the coarsest calendar unit it falls on.
// Calendar fields are those of the "EST" zone, summer hour included.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Times/Date.h"

#include <cstdint>

struct ZorUiXyDateAxisRequest {
    CZorPtr<IZorDate> start;
    CZorPtr<IZorDate> end;
    // The number of intervals the caller would like at most.
    uint64_t count = 0;
};

// An array of CZorUiXyGraphAxisShtrih in ascending position, positions in
// seconds since 2000-01-01 00:00 UTC; never null, empty for an unusable
// request.
CZorPtr<IZorArray> ZorUiXyDateAxisTicks(const ZorUiXyDateAxisRequest& request);
