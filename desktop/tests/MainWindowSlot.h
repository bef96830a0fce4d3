// The process slot through which the program finds its main window (message
// boxes without an owner, posted calls), filled as the entry routine fills it.
#pragma once

#include "core/common/System/ProcessReferences.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "ui/Frame/Window/Window.h"

namespace qmde_test {

// Null empties the slot, as the entry routine does when its window is gone.
inline void PublishMainWindow(IZorUiWindow* window)
{
    ZorSyncGuard guard;
    XZorSync::Enter(ZorProcessReferenceQuery<IZorMutex>(ZorProcessReference::UiLock), guard);
    ZorProcessReferenceSet(ZorProcessReference::MainWindow, window);
    XZorSync::Leave(guard);
}

} // namespace qmde_test
