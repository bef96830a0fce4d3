// The UI lock lives for the whole process once the entry routine made it;
// made before a test counts its live objects, it is no leak of the test.
#pragma once

#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Synchronization/Mutex.h"

#include <gtest/gtest.h>

class UiLockMade : public ::testing::Test {
protected:
    UiLockMade()
    {
        if (ZorProcessReferenceGet(ZorProcessReference::UiLock))
            return;
        CZorPtr<IZorMutex> lock;
        if (!ZorWinCreateMutex(lock))
            ZorProcessReferenceSet(ZorProcessReference::UiLock, lock.Get());
    }
};
