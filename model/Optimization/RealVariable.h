// The real optimization variable as the model facade and the runtime see it:
// a real function whose value the optimizer sets between evaluations.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "math/ac/Functions/AcValues.h"

#include <cstdint>

struct IQmcxRealVariable : IZorAcrValue {
    static constexpr uint64_t kIid = 0x5f52e3a6f1c5c324;
    using Extends = IZorAcrValue;

    virtual void GetId(CZorPtr<IZorString>& out) = 0;
    // Whether the bound was given; when it was and out is not null, the bound.
    virtual bool GetMin(double* out) = 0;
    virtual bool GetMax(double* out) = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;

protected:
    ~IQmcxRealVariable() = default;
};
