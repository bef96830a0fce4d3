// The caller's side of a procedure's one-message slot.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/Mutex.h"

#include <atomic>

// Takes the message out of slot under mutex and reads finishedFlag in the
// same section, so that the last message and finished can arrive together;
// a taken message wakes a poster waiting on slotEvent, which may be null.
void QmrtFetchFromSlot(IZorMutex* mutex, CZorPtr<IZorBase>& slot, const std::atomic<bool>& finishedFlag,
                       IZorEvent* slotEvent, CZorPtr<IZorBase>& message, bool& finished);
