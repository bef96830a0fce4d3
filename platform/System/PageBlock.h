// Memory taken from the system in whole pages, for buffers of many megabytes
// that are filled at once.
#pragma once

#include <cstddef>

namespace zor::platform {

class PageBlock {
public:
    PageBlock() noexcept = default;
    ~PageBlock();
    PageBlock(PageBlock&& other) noexcept;
    PageBlock& operator=(PageBlock&& other) noexcept;
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    // At least size bytes, on 2 MiB pages where the system has them: filling
    // a hundred megabytes then costs a few dozen page faults instead of tens
    // of thousands, which on a virtual machine are dear. The bytes read as
    // zero. An empty block when the system refuses.
    static PageBlock Allocate(std::size_t size) noexcept;

    explicit operator bool() const noexcept { return data_ != nullptr; }
    unsigned char* Data() const noexcept { return data_; }
    std::size_t Capacity() const noexcept { return capacity_; }

    // Lets the system take the pages back whenever it needs memory; until it
    // does, they stay in place and writing them again costs no fault. The
    // bytes are undefined afterwards.
    void MakeDiscardable() noexcept;

private:
    unsigned char* data_ = nullptr;
    std::size_t capacity_ = 0;
};

} // namespace zor::platform
