// A stop flag: one thread sets it, others poll it between units of work.
#pragma once

#include "core/common/Object/Ptr.h"

#include <atomic>
#include <cstdint>

struct IZorBreakFlag : IZorBase {
    ZOR_INTERFACE(IZorBreakFlag, IZorBase, 0x07d84fe381238340)

    virtual bool IsSet() = 0;
    // Once set, a flag stays set.
    virtual void Set() = 0;
};

class CZorBreakFlag1 final : public CZorBaseImpl<CZorObject, IZorBreakFlag> {
public:
    static constexpr uint64_t kClassId = 0xe2e6d481cad6134e;

    // Atomic, so that a polling loop re-reads it every time and a stop is
    // never lost to a compiler that keeps the flag in a register; release and
    // acquire also publish whatever the setter wrote before setting it.
    bool IsSet() override { return set_.load(std::memory_order_acquire); }
    void Set() override { set_.store(true, std::memory_order_release); }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorBreakFlag1() override = default;

    std::atomic<bool> set_{false};
};
