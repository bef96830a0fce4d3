// The built-in name space every model is compiled against: "ToString",
// "true", "false", "Timestamp", "Date", "Time", "Math", "System" and
// "CompareFormulas".
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Resolution/ResolutionInterfaces.h"
#include "math/ac/Resolution/System/AcMathSpaceClass.h"
#include "math/ac/Resolution/System/AcSysCompareTo.h"
#include "math/ac/Resolution/System/AcSystemClass.h"
#include "math/ac/Resolution/System/AcTimeClasses.h"
#include "math/ac/Resolution/System/SysPrint/AcSysPrint.h"
#include "math/ac/Resolution/System/SysToString/AcSysToString.h"

// A new map without parent, owned by the caller. server may be null or any
// object; only an IZorAcResolutionServer is kept, and without one the date
// procedures fall back to the system clock and fixed zones (Timestamp.Now
// then fails when called). Never fails.
[[nodiscard]] CZorPtr<IZorAcResolutionMap> CreateSystemResolutionMap(IZorBase* server);
