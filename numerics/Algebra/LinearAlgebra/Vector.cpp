/*
 * Adds a scaled block x to a block y in place, element by element.
 */
#include "numerics/Algebra/LinearAlgebra/Vector.h"

#include "core/common/Object/Tracer.h"

void XZorLabVector::AddScaled(IZorBlockRealM* y, IZorBlockReal* x, double a)
{
    if (!y || !x) {
        ZOR_TRACE();
        return;
    }
    const uint64_t count = y->GetCount();
    if (x->GetCount() != count)
        ZOR_TRACE();
    // Tests before decrementing, so index 0 runs last.
    for (uint64_t i = count; i-- > 0;)
        y->Set(i, y->Get(i) + x->Get(i) * a);
}
