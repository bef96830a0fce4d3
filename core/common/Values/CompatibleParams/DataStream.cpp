/*
 * Forwards unsigned reads and writes to the stream's own virtual calls, return codes unchanged.
 */
#include "core/common/Values/CompatibleParams/DataStream.h"

CZorPtr<IZorRc> XZorDataStream::ReadUInteger(IZorDataStreamI& in, uint64_t& value)
{
    return in.ReadUInteger(value);
}

CZorPtr<IZorRc> XZorDataStream::WriteUInteger(IZorDataStreamO& out, uint64_t value)
{
    return out.WriteUInteger(value);
}
