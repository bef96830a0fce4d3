// IQmdeModelUtVariables: what a model tab that holds test values of the
// model's optimization variables offers the test-values dialog.
#pragma once

#include "core/common/Object/Interfaces.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"

#include <cstdint>

struct IZorObjectMap;

struct IQmdeModelUtVariables : IZorBase {
    ZOR_INTERFACE(IQmdeModelUtVariables, IZorBase, 0x3bd84255c8730d40)

    // The tab's current values: discrete maps a variable name (IZorString) to
    // the 0-based index of its value (IZorInteger), real a name to a value
    // (IZorReal); either may be null. The return is the model's compile
    // error, null when it compiled; the maps are handed out either way.
    [[nodiscard]] virtual CZorPtr<IZorRc> GetTestValues(CZorPtr<IZorObjectMap>& discrete,
                                                        CZorPtr<IZorObjectMap>& real) = 0;
    // Each object is kept as IZorObjectMap; null or another kind clears the map.
    virtual void SetTestValues(IZorBase* discrete, IZorBase* real) = 0;
    // How many values each discrete variable has (name to IZorInteger), from
    // the variables the tab compiled; null while they are unknown.
    virtual void GetDiscreteCounts(CZorPtr<IZorObjectMap>& out) = 0;
};
