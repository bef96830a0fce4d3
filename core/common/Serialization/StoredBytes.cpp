/*
 * Writes an object through a data-stream converter into a fresh in-memory buffer and returns a
 * copy of the bytes, or nothing when the write fails.
 */
#include "core/common/Serialization/StoredBytes.h"

#include "core/common/Serialization/Media/BufferStream.h"
#include "core/common/Serialization/Stream/DataStream/BinStdToData.h"
#include "core/common/Values/Buffers/BufferV.h"

std::optional<std::vector<unsigned char>> ZorStoredBytes(IZorBase* object)
{
    const auto buffer = ZorNew<CZorBufferV>();
    const auto stream = ZorNew<CZorBufferStreamO>(static_cast<IZorBufferV*>(buffer.Get()));
    const auto out = ZorNew<CZorBinStdToDataOConverter>(static_cast<IZorBinaryStreamO*>(stream.Get()));
    // Any failure discards the partial bytes.
    if (CZorPtr<IZorRc> rc = out->WriteObject(object))
        return std::nullopt;
    return std::vector<unsigned char>(buffer->GetData(), buffer->GetData() + buffer->GetSize());
}
