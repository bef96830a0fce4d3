// The block handling both matrix classes share: a new block of zeros, taking
// over a given block, and writing a block's body without its class id.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Serialization/Stream.h"
#include "core/common/Values/Blocks/BlockInterfaces.h"

#include <cstdint>

namespace ZorLabMatrixBlock {

// count zeros in a settable block.
CZorPtr<IZorBlockRealM> Zeros(uint64_t count);
// The object itself as a settable block; anything else is traced and
// replaced by an empty block, so a matrix never holds null.
CZorPtr<IZorBlockRealM> Take(IZorBase* block);
// The block's own body (count, then the elements), as its Serialize writes it.
[[nodiscard]] CZorPtr<IZorRc> WriteBody(IZorDataStreamO& out, IZorBlockRealM* block);

} // namespace ZorLabMatrixBlock
