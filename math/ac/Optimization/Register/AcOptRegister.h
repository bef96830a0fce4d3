// The optimizer's register: a costly sub-expression paired with the proxy
// that every former occurrence of it now reads. A register is computed, never
// evaluated: it answers no value interface.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"
#include "math/ac/Functions/EvaluationContext.h"

#include <cstdint>

struct IZorAcOptRegister : IZorAcFunction {
    ZOR_INTERFACE(IZorAcOptRegister, IZorAcFunction, 0xcf28392053ee1b95)

    // The proxy the register computes into (a real or a vector proxy).
    virtual void Proxy(CZorPtr<IZorAcFunction>& out) = 0;
    // Clears the slot, evaluates the expression with the slot as its
    // evaluation context and stores the result and the slot's code (null on
    // success) in the proxy. The slot keeps the code.
    virtual void Compute(ZorAcEvaluationContext& slot) = 0;
};
