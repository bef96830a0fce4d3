/*
 * Implements the in-memory byte streams. The writer copies bytes into an IZorBufferV at its own
 * position and grows the buffer when a write runs past its size. The reader copies from an
 * IZorBuffer after checking that enough bytes remain. Each object keeps its own position, starting
 * at 0.
 */
#include "core/common/Serialization/Media/BufferStream.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"

#include <cstring>

namespace {

constexpr uint64_t kReadPastEndSite = 0x97f91b132d3d7e0b;

} // namespace

CZorBufferStreamO::CZorBufferStreamO(IZorBase* buffer)
{
    buffer_.QueryFrom(buffer);
    if (!buffer_)
        ZOR_TRACE();
}

CZorPtr<IZorRc> CZorBufferStreamO::Write(const void* bytes, uint64_t count)
{
    if (count == 0)
        return nullptr;
    if (!buffer_ || !bytes) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("BufferStream.cpp:WriteNothing"), ZorErrInvalidCall);
    }
    // Keeps position_ + count from wrapping: at position 10, any count above UINT64_MAX - 10 is
    // refused.
    if (count > UINT64_MAX - position_)
        return ZorRcNew(ZOR_SITE("BufferStream.cpp:WriteTooLong"), ZorErrInvalidCall, count);
    const uint64_t size = buffer_->GetSize();
    const uint64_t end = position_ + count;
    // A write that stays inside the current size overwrites in place and never shrinks the buffer.
    if (end > size) {
        buffer_->Resize(end);
        // Someone shrank the buffer behind our back: the gap reads as zeros.
        if (size < position_)
            std::memset(buffer_->GetWritableData() + size, 0, static_cast<size_t>(position_ - size));
    }
    std::memcpy(buffer_->GetWritableData() + position_, bytes, static_cast<size_t>(count));
    position_ = end;
    return nullptr;
}

CZorBufferStreamI::CZorBufferStreamI(IZorBase* buffer)
{
    buffer_.QueryFrom(buffer);
    if (!buffer_)
        ZOR_TRACE();
}

uint64_t CZorBufferStreamI::GetRemaining()
{
    const uint64_t size = buffer_ ? buffer_->GetSize() : 0;
    return size > position_ ? size - position_ : 0;
}

CZorPtr<IZorRc> CZorBufferStreamI::Read(void* destination, uint64_t count)
{
    // A null buffer counts as empty, so only a count of 0 gets past this check.
    if (GetRemaining() < count) {
        ZOR_TRACE();
        return ZorRcNew(kReadPastEndSite, ZorErrBadData, 0);
    }
    if (destination && count > 0)
        std::memcpy(destination, buffer_->GetData() + position_, static_cast<size_t>(count));
    position_ += count;
    return nullptr;
}
