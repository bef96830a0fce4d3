#include "project/storage/Statements/TableBytes.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/PrimitiveArray.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

constexpr uint64_t kTerminatorBytes = 8;

std::mutex g_spareLock;
zor::platform::PageBlock g_spare;

// The kept block when it is big enough and not more than twice the size: a
// small table does not hold on to a big block.
zor::platform::PageBlock TakeSpare(uint64_t bytes)
{
    std::lock_guard lock(g_spareLock);
    if (g_spare && g_spare.Capacity() >= bytes && g_spare.Capacity() / 2 <= bytes)
        return std::move(g_spare);
    return {};
}

// Keeps the block of the table read last in place of any kept before: the
// next table is likely of its kind. The one it replaces goes back to the
// system, outside the lock.
void KeepSpare(zor::platform::PageBlock block)
{
    if (!block)
        return;
    block.MakeDiscardable();
    std::lock_guard lock(g_spareLock);
    std::swap(g_spare, block);
}

} // namespace

CZorPtr<IZorBufferV> CZorDbCsvTableBytes::NewSized(uint64_t size)
{
    if (size < kBlockSize || size > SIZE_MAX - kTerminatorBytes)
        return CZorPtr<IZorBufferV>(CZorBufferV::NewSized(size).Get());
    const uint64_t bytes = size + kTerminatorBytes;
    auto block = TakeSpare(bytes);
    if (!block)
        block = zor::platform::PageBlock::Allocate(static_cast<size_t>(bytes));
    if (!block) {
        ZOR_TRACE();
        return CZorPtr<IZorBufferV>(CZorBufferV::NewSized(size).Get());
    }
    auto buffer = ZorNew<CZorDbCsvTableBytes>(std::move(block));
    buffer->Resize(size);
    std::memset(buffer->block_.Data(), 0, static_cast<size_t>(std::min(size, kTerminatorBytes)));
    return CZorPtr<IZorBufferV>(buffer.Get());
}

unsigned char* CZorDbCsvTableBytes::Resize(uint64_t size)
{
    if (size > SIZE_MAX - kTerminatorBytes)
        ZorAllocationFailed(UINT64_MAX);
    if (size + kTerminatorBytes > block_.Capacity()) {
        auto grown = zor::platform::PageBlock::Allocate(static_cast<size_t>(size + kTerminatorBytes));
        if (!grown)
            ZorAllocationFailed(size + kTerminatorBytes);
        std::memcpy(grown.Data(), block_.Data(), static_cast<size_t>(std::min(size, size_)));
        std::swap(block_, grown);
    }
    size_ = size;
    std::memset(block_.Data() + size, 0, kTerminatorBytes);
    return block_.Data();
}

CZorDbCsvTableBytes::~CZorDbCsvTableBytes()
{
    KeepSpare(std::move(block_));
}
