// Blocks, placeholders and texts that the basis tests build over and over.
#pragma once

#include "core/common/Object/Ptr.h"
#include "math/ac/Functions/Atomic/Real/AcrProxy.h"
#include "testing/RealBlocks.h"
#include "testing/Strings.h"

#include <cstdint>
#include <vector>

namespace qm_orthonormals_test {

// Filled with 7, so that a test sees which entries a routine wrote.
inline CZorPtr<IZorBlockRealM> Block(uint64_t count, double fill = 7)
{
    return ZorTestFilledBlock(count, fill);
}

inline std::vector<double> Values(IZorBlockReal* block)
{
    return ZorTestBlockValues(block);
}

inline CZorPtr<IZorAcrProxy> Proxy(const char16_t* name = u"T")
{
    return CZorPtr<IZorAcrProxy>(ZorNew<CZorAcrProxy>(name).Get());
}

} // namespace qm_orthonormals_test
