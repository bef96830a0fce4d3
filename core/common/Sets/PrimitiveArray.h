// CZorPrimitiveArray: the growable store of plain values behind the growable
// object array and the map buckets. It owns only its buffer: what an element
// refers to is its owner's business, so the owner releases element contents
// (last to first) before it frees the array.
#pragma once

#include "core/common/Object/Tracer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

// The capacity that holds n elements when the buffer now holds `capacity`:
// fixed steps up to 512, then doubling, and shrinking above 512 only once the
// count falls below half, so alternating inserts and removals stay cheap.
uint64_t ZorPrimitiveCapacityFor(uint64_t n, uint64_t capacity) noexcept;

// Exhausted memory has no recovery path in the library: the process stops.
[[noreturn]] void ZorAllocationFailed(uint64_t bytes) noexcept;

// Bytes for `count` items of `size` bytes each, stopping the process on overflow.
inline size_t ZorAllocationBytes(uint64_t count, size_t size) noexcept
{
    if (size != 0 && count > SIZE_MAX / size)
        ZorAllocationFailed(UINT64_MAX);
    return static_cast<size_t>(count * size);
}

template <class T>
class CZorPrimitiveArray {
    // Elements are moved with plain memory moves.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    CZorPrimitiveArray() noexcept = default;
    CZorPrimitiveArray(const CZorPrimitiveArray&) = delete;
    CZorPrimitiveArray& operator=(const CZorPrimitiveArray&) = delete;
    CZorPrimitiveArray(CZorPrimitiveArray&& other) noexcept
        : buffer_(std::exchange(other.buffer_, nullptr)),
          capacity_(std::exchange(other.capacity_, 0)),
          count_(std::exchange(other.count_, 0))
    {
    }
    ~CZorPrimitiveArray() { std::free(buffer_); }

    uint64_t Count() const noexcept { return count_; }
    uint64_t Capacity() const noexcept { return capacity_; }
    T* Data() noexcept { return buffer_; }
    const T* Data() const noexcept { return buffer_; }

    static uint64_t CapacityFor(uint64_t n, uint64_t capacity) noexcept { return ZorPrimitiveCapacityFor(n, capacity); }
    uint64_t CapacityFor(uint64_t n) const noexcept { return ZorPrimitiveCapacityFor(n, capacity_); }

    // Brings the capacity to what n elements call for; the count stays. A
    // request below the count is traced and taken as the count: room that
    // holds elements is never given up. A refused reallocation keeps the old
    // buffer.
    void Reserve(uint64_t n) noexcept
    {
        if (n < count_) {
            ZOR_TRACE();
            n = count_;
        }
        const uint64_t c = CapacityFor(n);
        if (c != capacity_)
            Reallocate(c);
    }

    // The element's slot, or null (traced) for an index at or beyond the count.
    T* At(uint64_t i) noexcept
    {
        if (!buffer_ || count_ > capacity_)
            ZOR_TRACE();
        if (i >= count_) {
            ZOR_TRACE();
            return nullptr;
        }
        return buffer_ + i;
    }

    // Opens a slot at i (an index beyond the count is traced and taken as the
    // count) and returns it for the caller to fill. Never null: growth that
    // cannot be had stops the process.
    T* InsertAt(uint64_t i) noexcept
    {
        if (count_ > capacity_)
            ZOR_TRACE();
        if (i > count_) {
            ZOR_TRACE();
            i = count_;
        }
        const uint64_t c = CapacityFor(count_ + 1);
        if (c > capacity_) {
            if (!Reallocate(c))
                ZorAllocationFailed(ZorAllocationBytes(c, sizeof(T)));
        }
        std::memmove(buffer_ + i + 1, buffer_ + i, static_cast<size_t>(count_ - i) * sizeof(T));
        ++count_;
        return buffer_ + i;
    }

    // Takes element i out (the caller has already dealt with what it held) and
    // shrinks the buffer by the capacity rule. An index at or beyond the count
    // is traced and changes nothing.
    void RemoveAt(uint64_t i) noexcept
    {
        if (count_ > capacity_)
            ZOR_TRACE();
        if (i >= count_) {
            ZOR_TRACE();
            return;
        }
        --count_;
        std::memmove(buffer_ + i, buffer_ + i + 1, static_cast<size_t>(count_ - i) * sizeof(T));
        const uint64_t c = CapacityFor(count_);
        if (c == capacity_)
            return;
        if (c > capacity_)
            ZOR_TRACE();
        if (!Reallocate(c))
            ZOR_TRACE();  // a refused shrink keeps the larger buffer
    }

    // Drops the last element without touching the buffer, for owners that
    // release their elements one by one before Free.
    T TakeLast() noexcept
    {
        if (count_ == 0) {
            ZOR_TRACE();
            return T{};
        }
        return buffer_[--count_];
    }

    void Free() noexcept
    {
        if (count_ != 0 || count_ > capacity_)
            ZOR_TRACE();
        std::free(std::exchange(buffer_, nullptr));
        capacity_ = 0;
        count_ = 0;
    }

private:
    bool Reallocate(uint64_t c) noexcept
    {
        if (c == 0) {
            std::free(std::exchange(buffer_, nullptr));
            capacity_ = 0;
            return true;
        }
        void* grown = std::realloc(buffer_, ZorAllocationBytes(c, sizeof(T)));
        if (!grown)
            return false;
        buffer_ = static_cast<T*>(grown);
        capacity_ = c;
        return true;
    }

    T* buffer_ = nullptr;
    uint64_t capacity_ = 0;
    uint64_t count_ = 0;
};
