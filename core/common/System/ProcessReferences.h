// The few objects that exist once per process, each held by a slot of its
// own. At exit the filled slots are released in one fixed order, from the
// last slot down to the first, so what the objects do as they go never
// depends on the order in which their units happened to be initialized.
//
// The core only keeps the slots; each slot's owner fills it, reads it and,
// where it must, empties it earlier, under a lock of its own.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>

enum class ZorProcessReference : uint32_t {
    TreeImageList = 1,
    QuoteCacheHolder = 2,
    MainWindow = 3,
    // Guards MainWindow and HelpObject.
    UiLock = 4,
    HelpObject = 5,
    UiSession = 6,
    EconomicSeriesCacheHolder = 7,
    UnknownValueRc = 8,
    Settings = 9,
    StockPriceCacheHolder = 10,
};

inline constexpr uint32_t ZorProcessReferenceCount = 10;

// The slot's object without a reference added, or null.
IZorBase* ZorProcessReferenceGet(ZorProcessReference slot) noexcept;

// The slot's object asked for interface I, with a reference for the caller.
template <class I>
CZorPtr<I> ZorProcessReferenceQuery(ZorProcessReference slot) noexcept
{
    return CZorPtr<I>::Query(ZorProcessReferenceGet(slot));
}

// The slot takes a reference of its own to object (null empties it) and
// releases the object it held before.
void ZorProcessReferenceSet(ZorProcessReference slot, IZorBase* object) noexcept;
