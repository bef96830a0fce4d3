// The argument reading that both coordinate procedures share: one argument
// labelled "Index" (or unlabelled), a real constant counted from 1.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorObjectMap;

// The site of each way a call can fail, in the order the call checks them.
struct ZorAcCoordinateSites {
    uint64_t missing;        // no argument: 0x300A naming "Index"
    uint64_t unknownLabel;   // a label other than "Index": 0x3006 naming it
    uint64_t secondArgument; // more than one argument: 0x3006 naming "Index"
    uint64_t notConstant;    // a value that is no real constant: 0x3005
    uint64_t notWhole;       // a constant that is no whole number in [0, 2^64): 0x3005
    uint64_t outOfRange;     // Index 0 or above count: 0x3008
};

// Visits the arguments in the map's order (null counts as empty). On
// success index is the argument minus 1, below count; an absent value counts
// as Index 1. On failure a CZorAccRc without location.
[[nodiscard]] CZorPtr<IZorRc> ZorAcReadCoordinateIndex(IZorObjectMap* arguments, uint64_t count,
                                                       const ZorAcCoordinateSites& sites, uint64_t& index);
