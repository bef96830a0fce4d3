#include "core/common/System/ProcessReferences.h"

#include "core/common/Object/Tracer.h"

#include <atomic>
#include <cstdlib>
#include <utility>

namespace {

// Constant-initialized, so every slot is null before any initializer that
// might fill one runs.
constinit std::atomic<IZorBase*> gSlots[ZorProcessReferenceCount] = {};

template <uint32_t Slot>
void ReleaseAtExit() noexcept
{
    // Emptied as it is released, so an owner that reaches its slot during
    // the rest of the exit finds nothing instead of a freed object.
    if (IZorBase* object = gSlots[Slot - 1].exchange(nullptr))
        object->Release();
}

template <uint32_t Slot>
void RegisterRelease() noexcept
{
    if (std::atexit(&ReleaseAtExit<Slot>) != 0)
        ZOR_TRACE();
}

template <uint32_t... Slots>
void RegisterReleases(std::integer_sequence<uint32_t, Slots...>) noexcept
{
    // Registered from the first slot to the last, so the exit list runs
    // them from the last down to the first.
    (RegisterRelease<Slots + 1>(), ...);
}

// Registers on first use, whichever comes first: a slot filled by a static
// initializer of another unit, or the initializer below.
void EnsureReleasesRegistered() noexcept
{
    static const bool registered = [] {
        RegisterReleases(std::make_integer_sequence<uint32_t, ZorProcessReferenceCount>());
        return true;
    }();
    (void)registered;
}

[[maybe_unused]] const bool gReleasesRegistered = (EnsureReleasesRegistered(), true);

std::atomic<IZorBase*>* SlotOf(ZorProcessReference slot) noexcept
{
    const auto index = static_cast<uint32_t>(slot);
    if (index < 1 || index > ZorProcessReferenceCount) {
        ZOR_TRACE();
        return nullptr;
    }
    return &gSlots[index - 1];
}

} // namespace

IZorBase* ZorProcessReferenceGet(ZorProcessReference slot) noexcept
{
    std::atomic<IZorBase*>* const held = SlotOf(slot);
    return held ? held->load(std::memory_order_acquire) : nullptr;
}

void ZorProcessReferenceSet(ZorProcessReference slot, IZorBase* object) noexcept
{
    std::atomic<IZorBase*>* const held = SlotOf(slot);
    if (!held)
        return;
    EnsureReleasesRegistered();
    if (object)
        object->AddRef();
    if (IZorBase* old = held->exchange(object, std::memory_order_acq_rel))
        old->Release();
}
