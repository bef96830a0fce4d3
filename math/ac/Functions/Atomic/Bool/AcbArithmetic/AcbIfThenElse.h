// The builder of the "if" form with a bool condition and real branches.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/AcFunction.h"

#include <cstdint>

// code is set to 0, or to 0x301C (type mismatch) when a present branch is no
// real function and the condition is not a constant; the caller locates it.
//
// A bool constant condition picks its branch now and returns that very
// object, whatever its kind (null when that branch is absent). Otherwise the
// result is a new real if-then-else over the three, an absent branch staying
// absent (it evaluates to 0). A missing condition is traced and gives the
// else branch; two missing branches are traced and give null.
[[nodiscard]] CZorPtr<IZorAcOperator> ZorAcbIfThenElse(IZorBase* condition, IZorBase* thenBranch,
                                                       IZorBase* elseBranch, uint32_t& code);
