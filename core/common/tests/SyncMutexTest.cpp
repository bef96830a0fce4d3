/*
 * Checks the mutex and the synchronized sections built on it: which class and interface ids each
 * synchronization object answers, that nested sections and a section left by an exception free the
 * lock only when the outermost one ends, and how unlock by a non-owner, a dead owner thread and
 * named mutexes behave. FreeForOtherThreads is the probe most tests end on. It tries the mutex
 * from a fresh thread, so a lock the test thread holds counts as taken even though the test thread
 * itself could enter it again.
 */
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/Event.h"
#include "core/common/System/Synchronization/Mutex.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "platform/Text/CodePage.h"
#include "testing/LeakCheck.h"
#include "testing/RcCheck.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace {

// rc is a first-hand code with exactly these fields.
// Whether another thread could acquire the mutex right now (it lets go again).
bool FreeForOtherThreads(IZorMutex* mutex)
{
    // The probe runs on its own thread because the calling thread may already own the mutex and
    // would then simply enter it again; join makes acquired safe to read afterwards.
    bool acquired = false;
    std::thread([&] {
        ZorWaitParams poll;
        // A failed call is reported through the returned code, while whether the mutex was taken
        // is read from poll.signalled.
        EXPECT_FALSE(XZorWinWaitFor::Wait(poll, mutex));
        acquired = poll.signalled;
        // An acquired mutex is released on this same thread, since unlock from another thread
        // fails, and a thread ending while it owns the mutex leaves it abandoned, as the tests
        // below show.
        if (acquired) {
            EXPECT_FALSE(mutex->Unlock());
        }
    }).join();
    return acquired;
}

// Creation failure is only a non-fatal expectation here, so the returned pointer may be empty and
// the caller's later checks decide.
CZorPtr<IZorMutex> NewMutex()
{
    CZorPtr<IZorMutex> mutex;
    EXPECT_FALSE(ZorWinCreateMutex(mutex));
    EXPECT_TRUE(mutex);
    return mutex;
}

class SyncMutex : public ZorLeakCheckTest {};

TEST_F(SyncMutex, ClassesAnswerTheirIdsAndNoOthers)
{
    CZorPtr<IZorEvent> event;
    ASSERT_FALSE(ZorWinCreateEvent(false, event));
    const CZorPtr<IZorBreakFlag> breakFlag = ZorNew<CZorBreakFlag1>();
    struct Row {
        IZorBase* object;
        uint64_t classId;
        bool mutex, event, handle, waitable, breakFlag;
    };
    const auto mutex = NewMutex();
    // Each row gives the object's class id and, for each queried interface id, whether the object
    // must expose it; the mutex and the event share the handle and waitable interfaces, and the
    // break flag answers only its own.
    const Row rows[] = {
        {mutex.Get(), 0x652e38ca, true, false, true, true, false},
        {event.Get(), 0x840fd091, false, true, true, true, false},
        {breakFlag.Get(), 0xe2e6d481cad6134e, false, false, false, false, true},
    };
    for (const Row& row : rows) {
        // The loop body is shared, so failures are tagged with the row's class id.
        SCOPED_TRACE(row.classId);
        EXPECT_EQ(CZorPtr<IZorClassId>::Query(row.object)->GetClassId(), row.classId);
        EXPECT_EQ(row.object->QueryInterface(0x56d15e40) != nullptr, row.mutex);
        EXPECT_EQ(row.object->QueryInterface(0xa560d1b1) != nullptr, row.event);
        EXPECT_EQ(row.object->QueryInterface(0x3f15a4f7) != nullptr, row.handle);
        EXPECT_EQ(row.object->QueryInterface(0x91cc3ab9d75414a5) != nullptr, row.waitable);
        EXPECT_EQ(row.object->QueryInterface(0x07d84fe381238340) != nullptr, row.breakFlag);
    }
}

TEST_F(SyncMutex, NestedSectionsFreeTheMutexOnlyWhenBothAreLeft)
{
    const auto mutex = NewMutex();
    // outer stays entered across the inner block, so this thread enters the mutex twice.
    ZorSyncGuard outer;
    XZorSync::Enter(mutex, outer);
    EXPECT_TRUE(outer.IsLocked());
    {
        ZorSyncGuard inner;
        XZorSync::Enter(mutex, inner);
        EXPECT_TRUE(inner.IsLocked());
        XZorSync::Leave(inner);
        EXPECT_FALSE(inner.IsLocked());
        // After the inner Leave the thread still owns the mutex through outer, so another thread
        // cannot take it.
        EXPECT_FALSE(FreeForOtherThreads(mutex.Get()));
    }
    XZorSync::Leave(outer);
    // Only the last Leave frees it.
    EXPECT_TRUE(FreeForOtherThreads(mutex.Get()));
}

TEST_F(SyncMutex, ExceptionLeavingASectionUnlocksIt)
{
    const auto mutex = NewMutex();
    try {
        // The guard is destroyed during unwinding without any Leave call, and that destruction
        // alone must free the lock.
        ZorSyncGuard guard;
        XZorSync::Enter(mutex, guard);
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(FreeForOtherThreads(mutex.Get()));
}

TEST_F(SyncMutex, SectionWithoutMutexIsTracedAndRunsUnlocked)
{
    ZorTraceCapture capture;
    ZorSyncGuard guard;
    // A null mutex does not fail the caller: the section is entered without locking and at least
    // one trace is written.
    XZorSync::Enter(nullptr, guard);
    EXPECT_FALSE(guard.IsLocked());
    EXPECT_GE(capture.Count(), 1u);
}

TEST_F(SyncMutex, UnlockByAThreadThatDoesNotOwnItFailsWith288)
{
    const auto mutex = NewMutex();
    ZorTraceCapture capture;
    // First case: nobody holds the mutex, yet the unlock still fails as a system call with 288 and
    // one trace.
    EXPECT_TRUE(FailedWith(mutex->Unlock(), 0xa6037c619f3c7e67, ZorErrSystemCall, 288));

    ZorSyncGuard guard;
    XZorSync::Enter(mutex, guard);
    // Second case: this thread owns it and another thread tries to unlock; that also fails, giving
    // the second of the two traces counted below.
    std::thread([&] { EXPECT_TRUE(FailedWith(mutex->Unlock(), 0xa6037c619f3c7e67, ZorErrSystemCall, 288)); }).join();
    EXPECT_EQ(capture.Count(), 2u);
    // The failed unlock from the other thread must leave this thread's ownership intact.
    EXPECT_FALSE(FreeForOtherThreads(mutex.Get()));
}

TEST_F(SyncMutex, MutexWhoseOwnerThreadEndedIsAcquiredWithATrace)
{
    const auto mutex = NewMutex();
    // The helper thread takes the mutex and ends without unlocking, so its owner thread is gone.
    std::thread([&] {
        ZorWaitParams poll;
        ASSERT_FALSE(XZorWinWaitFor::Wait(poll, mutex.Get()));
        ASSERT_TRUE(poll.signalled);
    }).join();

    ZorTraceCapture capture;
    ZorWaitParams params = ZorWaitForever;
    // The next wait still acquires the mutex, with exactly one trace for the abandonment; the
    // mutex is then owned normally and must be unlocked.
    EXPECT_FALSE(XZorWinWaitFor::Wait(params, mutex.Get()));
    EXPECT_TRUE(params.signalled);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(mutex->Unlock());
    EXPECT_TRUE(FreeForOtherThreads(mutex.Get()));
}

TEST_F(SyncMutex, SameNameInOneProcessIsOneMutex)
{
    CZorPtr<IZorMutex> first;
    CZorPtr<IZorMutex> second;
    // Both pointers open the same object by name, so the second Enter below is a repeated entry by
    // the same owner.
    ASSERT_FALSE(ZorWinCreateNamedMutex(u"SyncMutex.SameName", first));
    ASSERT_FALSE(ZorWinCreateNamedMutex(u"SyncMutex.SameName", second));
    ASSERT_TRUE(first && second);

    ZorSyncGuard outer;
    XZorSync::Enter(first, outer);
    ZorSyncGuard inner;
    XZorSync::Enter(second, inner);
    EXPECT_TRUE(inner.IsLocked());
    // The probe through second sees the lock taken through first.
    EXPECT_FALSE(FreeForOtherThreads(second.Get()));
    XZorSync::Leave(inner);
    XZorSync::Leave(outer);
    EXPECT_TRUE(FreeForOtherThreads(second.Get()));
}

TEST_F(SyncMutex, NamedMutexWithoutALockFolderFailsWithItsName)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(saved);
    const std::string runtime = saved;
    // A file where the lock folder belongs.
    const std::filesystem::path blocked = std::filesystem::path(runtime) / "blocked";
    // XDG_RUNTIME_DIR is pointed at a new directory in which a plain file takes the place of the
    // lock folder, so creating the named mutex there fails.
    std::filesystem::create_directories(blocked);
    { std::FILE* file = std::fopen((blocked / "velmora").c_str(), "w"); ASSERT_TRUE(file); std::fclose(file); }
    ::setenv("XDG_RUNTIME_DIR", blocked.c_str(), 1);

    ZorTraceCapture capture;
    // mutex starts non-empty, so the check below shows that the failed creation empties the output
    // pointer.
    CZorPtr<IZorMutex> mutex = NewMutex();
    const CZorPtr<IZorRc> rc = ZorWinCreateNamedMutex(u"SyncMutex.NoFolder", mutex);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // The variable was restored before this first check, so a failing ASSERT below cannot leave it
    // changed.
    EXPECT_TRUE(FailedWith(rc, 0xbb6fdc6a5cc5c2d6, ZorErrSystemCall, 3));
    EXPECT_FALSE(mutex);
    const auto fields = CZorPtr<IZorRcEx>::Query(rc);
    ASSERT_TRUE(fields);
    CZorPtr<IZorString> note;
    fields->GetNote(note);
    // The failure's note carries the mutex name, telling callers which named mutex could not be
    // created.
    EXPECT_EQ(XZorString::View(note), u"SyncMutex.NoFolder");
    EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
