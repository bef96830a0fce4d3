// The argument reading and zone choice that the Timestamp and Date
// procedures share.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Times/Date/DateFields.h"
#include "core/common/System/Times/TimeZone.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"

#include <cstdint>

struct IZorObjectMap;

// Where each failure of one procedure is raised.
struct ZorAcDateArgumentSites {
    uint64_t unlabelled = 0;   // 0x3006, no name
    uint64_t badZone = 0;      // 0x3005 "Timezone"
    uint64_t notConstant = 0;  // 0x3005 the label (fields only)
    uint64_t unknownLabel = 0; // 0x3006 the label
    uint64_t outOfRange = 0;   // 0x3005 the label (fields only)
};

// Reads the entries in the map's order; the first bad one fails, with a
// CZorAccRc without location. "Timezone" must be a string constant naming a
// zone XZorTimeZone::FromName knows; it replaces zone. With fields null (the
// Now procedures) every other label fails; otherwise "Year", "Month",
// "Day", "Hour", "Minute" and "Second" set their field from a real constant
// truncated toward zero. A year beyond 200000 either way, or another field
// beyond what its integer holds, fails instead of being converted; a
// negative field keeps its two's-complement bits. A null map reads nothing.
[[nodiscard]] CZorPtr<IZorRc> ZorAcReadDateArguments(IZorObjectMap* arguments, const ZorAcDateArgumentSites& sites,
                                                     XZorDateFields* fields, CZorPtr<IZorTimeZone>& zone);

// Leaves a zone that was given alone; else the server's zone, else the
// fallback.
enum class ZorAcZoneFallback { kLocal, kEastern };
void ZorAcChooseZone(IZorAcResolutionServer* server, ZorAcZoneFallback fallback, CZorPtr<IZorTimeZone>& zone);
