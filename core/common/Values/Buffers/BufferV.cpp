/*
 * Implements a growable byte buffer in a realloc'd block that keeps 8 zero bytes past its size.
 * Reallocate sizes each block through BlockBytes and zeroes the terminator. Resize decides from
 * capacity_ when to reallocate. NewSized, Load and FromWideText start from an empty buffer resized
 * to the wanted size, and Freeze moves a built buffer out behind IZorBufferV.
 */
#include "core/common/Values/Buffers/BufferV.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/Sets/PrimitiveArray.h"
#include "platform/Text/CodePage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint64_t kTerminatorBytes = 8;

uint64_t BlockBytes(uint64_t size) noexcept
{
    // Adding the terminator must not overflow size_t, so a size that is too large is reported
    // through ZorAllocationFailed.
    if (size > SIZE_MAX - kTerminatorBytes)
        ZorAllocationFailed(UINT64_MAX);
    return size + kTerminatorBytes;
}

unsigned char* Reallocate(unsigned char* block, uint64_t size) noexcept
{
    const uint64_t bytes = BlockBytes(size);
    void* grown = std::realloc(block, static_cast<size_t>(bytes));
    if (!grown)
        ZorAllocationFailed(bytes);
    auto* data = static_cast<unsigned char*>(grown);
    std::memset(data + size, 0, kTerminatorBytes);
    return data;
}

} // namespace

// The buffer starts with a block that holds only the 8 terminator bytes, with capacity_ at 0.
CZorBufferV::CZorBufferV() : data_(Reallocate(nullptr, 0)), size_(0) {}

CZorBufferV::~CZorBufferV()
{
    std::free(data_);
}

CZorPtr<CZorBufferV> CZorBufferV::NewSized(uint64_t size)
{
    auto buffer = ZorNew<CZorBufferV>();
    buffer->Resize(size);
    // Readers that expect text find it empty until it is written.
    std::memset(buffer->data_, 0, static_cast<size_t>(std::min(size, kTerminatorBytes)));
    return buffer;
}

unsigned char* CZorBufferV::Resize(uint64_t size)
{
    // Growth by half again at least, so that a buffer filled row by row
    // (a table of many thousand rows) is not copied anew for every row; a
    // buffer that shrinks well below its block gives the rest back.
    if (size > capacity_ || size < capacity_ / 4) {
        // Growing takes at least half again: with capacity 100, a size of 101 gets room 150.
        // Shrinking reallocates only below a quarter: size 20 gets room 20, while size 30 keeps
        // 100.
        const uint64_t room = size > capacity_ ? std::max(size, capacity_ + capacity_ / 2) : size;
        data_ = Reallocate(data_, room);
        capacity_ = room;
    }
    size_ = size;
    // The terminator is zeroed again on every call, because the bytes at the new size may hold old
    // data when the block is kept.
    std::memset(data_ + size, 0, kTerminatorBytes);
    return data_;
}

uint64_t CZorBufferV::HashBytes(const unsigned char* bytes, uint64_t size) noexcept
{
    uint64_t hash = 0;
    for (uint64_t k = 0; k < size; ++k) {
        const uint64_t b = bytes[k];
        // Three multiply-add steps take turns by byte position; a single byte 0x01 hashes to 0 *
        // 0xa971 + 1 + 0xf41a.
        switch (k % 3) {
        case 0: hash = hash * 0xa971 + b + 0xf41a; break;
        case 1: hash = hash * 0x7e9 + b + 0x5d0135; break;
        default: hash = hash * 0x39f + b + 0x89; break;
        }
    }
    return hash;
}

uint64_t CZorBufferV::Hash()
{
    return HashBytes(data_, size_);
}

int64_t CZorBufferV::Compare(IZorClassId* other)
{
    const auto id = CZorPtr<IZorClassId>::Query(other);
    const auto that = CZorPtr<IZorBuffer>::Query(other);
    // Only buffers of exactly this class compare by content; anything else, including other
    // IZorBuffer classes, goes by class id.
    if (!id || id->GetClassId() != kClassId || !that) {
        ZOR_TRACE();
        return ZorComparable::CompareClassIds(AsBase(), other);
    }
    const uint64_t theirSize = that->GetSize();
    const uint64_t common = std::min(size_, theirSize);
    // memcmp orders the bytes as unsigned char; with ab against abc the common part ties and the
    // sizes decide.
    if (common > 0) {
        if (const int order = std::memcmp(data_, that->GetData(), static_cast<size_t>(common)))
            return order < 0 ? -1 : 1;
    }
    return ZorComparable::CompareUnsigned(size_, theirSize);
}

CZorPtr<IZorRc> CZorBufferV::Serialize(IZorDataStreamO& out)
{
    if (auto rc = out.WriteUInteger(size_))
        return rc;
    return out.WriteBytes(size_, data_);
}

CZorPtr<IZorRc> CZorBufferV::Load(IZorDataStreamI& in, IZorIntegerMap*, CZorPtr<IZorBase>& out)
{
    uint64_t size = 0;
    if (auto rc = in.ReadUInteger(size))
        return rc;
    // The size is checked before NewSized, so a stored size cannot allocate more than the stream
    // still holds.
    if (size > in.GetRemaining())
        return ZorRcNew(ZOR_SITE("BufferV.cpp:SizeBeyondData"), ZorErrBadData, size);
    const auto buffer = NewSized(size);
    // On a failed read, the new buffer is not handed out and out keeps its value.
    if (auto rc = in.ReadBytes(size, buffer->GetWritableData()))
        return rc;
    out.Assign(static_cast<IZorBufferV*>(buffer.Get()));
    return nullptr;
}

void XZorWinBufferV::FromWideText(CZorPtr<IZorBufferV>& out, const char16_t* text)
{
    out.Reset();
    if (!text)
        return;
    const size_t length = std::char_traits<char16_t>::length(text);
    auto buffer = CZorBufferV::NewSized(length);
    // The buffer holds length bytes, one per UTF-16 unit, followed by its zero terminator.
    zor::platform::Utf16ToAnsi(text, length, reinterpret_cast<char*>(buffer->GetWritableData()));
    XZorBufferV::Freeze(buffer, out);
}

void XZorBufferV::Freeze(CZorPtr<CZorBufferV>& b, CZorPtr<IZorBufferV>& out)
{
    out.Assign(static_cast<IZorBufferV*>(b.Get()));
    // The builder is cleared so that the buffer is no longer changed through the class once it is
    // handed out.
    b.Reset();
}
