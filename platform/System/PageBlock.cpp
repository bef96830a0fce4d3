#include "platform/System/PageBlock.h"

#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace zor::platform {

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

} // namespace

PageBlock::~PageBlock()
{
    if (data_)
        ::munmap(data_, capacity_);
    // A block kept in a static may be met once more while the program ends.
    data_ = nullptr;
    capacity_ = 0;
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0))
{
}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept
{
    if (this != &other) {
        PageBlock gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

PageBlock PageBlock::Allocate(std::size_t size) noexcept
{
    PageBlock block;
    if (size == 0 || size > SIZE_MAX - 2 * kLargePage)
        return block;
    const std::size_t capacity = (size + kLargePage - 1) & ~(kLargePage - 1);
    // Large pages need aligned addresses: map one large page more and give
    // back the unaligned ends.
    const std::size_t mapped = capacity + kLargePage;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return block;
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (aligned > begin)
        ::munmap(raw, aligned - begin);
    if (const std::size_t tail = begin + mapped - (aligned + capacity); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + capacity), tail);
#if defined(MADV_HUGEPAGE)
    // A refusal leaves ordinary pages, which work the same.
    (void)::madvise(reinterpret_cast<void*>(aligned), capacity, MADV_HUGEPAGE);
#endif
    block.data_ = reinterpret_cast<unsigned char*>(aligned);
    block.capacity_ = capacity;
    return block;
}

void PageBlock::MakeDiscardable() noexcept
{
#if defined(MADV_FREE)
    // A refusal only keeps the pages resident, which costs memory, not correctness.
    if (data_)
        (void)::madvise(data_, capacity_, MADV_FREE);
#endif
}

} // namespace zor::platform
