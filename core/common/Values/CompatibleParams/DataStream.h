// Out-of-line forms of the unsigned read and write, for the records and
// values that write counts and property ids and would otherwise inline the
// same virtual call at every field.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Serialization/Stream.h"

#include <cstdint>

struct XZorDataStream {
    // The stream's own return code, unchanged: the caller names the field.
    [[nodiscard]] static CZorPtr<IZorRc> ReadUInteger(IZorDataStreamI& in, uint64_t& value);
    [[nodiscard]] static CZorPtr<IZorRc> WriteUInteger(IZorDataStreamO& out, uint64_t value);
};
