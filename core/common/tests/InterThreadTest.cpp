/*
 * Tests how calls pass between threads: a queue of calls, the call object with a caller face and a
 * worker face, and servers that run a handler on their own thread, either for many calls or for
 * one. A test posts a boxed integer under a procedure id and the handler answers on the server
 * thread. The handler writes to a HandlerLog shared with the fixture, so the test can still read
 * it after the server has released the handler. The log's entered and gate events hold the handler
 * inside a call while the test posts, closes, cancels or releases. A call that a closed or ending
 * server or queue never runs reads back as kDropped.
 */
#include "core/common/Interaction/InterThread/InterThreadQueue.h"
#include "core/common/Interaction/InterThread/ItCall.h"
#include "core/common/Interaction/InterThread/ItExec.h"
#include "core/common/Interaction/InterThread/ItServerProcedure.h"
#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/System/Synchronization/WaitFor.h"
#include "core/common/System/Threads/Thread.h"
#include "core/common/Values/Integers.h"
#include "platform/Sync/Event.h"
#include "platform/Thread/Priority.h"
#include "testing/LeakCheck.h"
#include "testing/TraceCapture.h"
#include "testing/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zor::platform::Deadline;
using zor::platform::Event;
using zor::platform::WaitResult;

// The timeout is zero, so this is a poll that never waits.
bool IsSignalled(IZorBase* waitable)
{
    return WaitSignalled(waitable, 0);
}

// The caller face's waitable signals once the call is answered. This waits with WaitSignalled's
// default wait.
bool WaitAnswered(IZorRpcServerCall* call)
{
    CZorPtr<IZorWaitable> waitable;
    call->GetWaitable(waitable);
    return WaitSignalled(waitable.Get());
}

CZorPtr<IZorBase> IntegerObject(int64_t value)
{
    return CZorPtr<IZorBase>(ZorNew<CZorInteger>(value)->AsBase());
}

// -1 stands for a null or non-integer object, which matches Outcome's "no result".
int64_t Unbox(const CZorPtr<IZorBase>& object)
{
    const auto box = CZorPtr<IZorInteger>::Query(object);
    return box ? box->GetValue() : -1;
}

// The answer of a call: its return code's error id (0 for success) and the
// boxed result (-1 for none).
struct Outcome {
    uint64_t errorId = 0;
    int64_t result = -1;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& outcome)
{
    return os << "{error " << std::hex << outcome.errorId << std::dec << ", result " << outcome.result << "}";
}

// A null return code reads as error id 0.
Outcome OutcomeOf(IZorRpcServerCall* call)
{
    CZorPtr<IZorBase> result;
    const CZorPtr<IZorRc> rc = call->GetResult(result);
    return {rc ? rc->GetErrorId() : 0, Unbox(result)};
}

// This is what a call reports when it is answered as dropped instead of being run.
const Outcome kDropped{ZorErrInvalidCall, -1};

// Procedure ids the test handler knows; each posts a boxed integer.
constexpr uint64_t kTimesTen = 0x100;    // answers param * 10
constexpr uint64_t kFail = 0x200;        // answers ZorErrBadData
constexpr uint64_t kHold = 0x300;        // waits for the gate, then answers param * 10
constexpr uint64_t kUntilCancel = 0x400; // waits for its cancel event, then answers param * 10

// What the handler saw, apart from it, since the server releases it.
struct HandlerLog {
    // The mutex guards events alone. The other fields are atomics or events, which the server
    // thread and the test touch without it.
    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<int> inFlight{0};
    std::atomic<int> maxInFlight{0};
    // This starts true and turns false if, after answering, a call still shows a procedure id or
    // params.
    std::atomic<bool> clearedByAnswer{true};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> cancelWaitSignalled{false};
    std::atomic<bool> returned{false};
    // 1000 marks that the thread's nice value could not be read.
    std::atomic<int> nice{1000};
    Event entered{false};
    Event gate{false};

    void Add(std::string event)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }
};

class CTestHandler final : public CZorBaseImpl<CZorObject, IZorRpcItServer> {
public:
    static constexpr uint64_t kClassId = 0x7e57a11d;

    explicit CTestHandler(std::shared_ptr<HandlerLog> log) : log_(std::move(log)) {}

    void Execute(IZorRpcClientCall* call) override
    {
        HandlerLog& log = *log_;
        // inFlight counts calls inside Execute, and maxInFlight records the highest count seen, so
        // a value of 1 means no two calls overlapped.
        log.maxInFlight = std::max(log.maxInFlight.load(), ++log.inFlight);
        log.nice = zor::platform::ThreadNice(zor::platform::CurrentThreadId()).value_or(1000);
        CZorPtr<IZorBase> params;
        call->GetParams(params);
        const int64_t value = Unbox(params);
        log.Add("start " + std::to_string(value));

        const uint64_t id = call->GetProcedureId();
        CZorPtr<IZorRc> rc;
        if (id == kFail)
            rc = ZorRcNew(0x5eed, ZorErrBadData);
        // entered is set before the handler blocks, so the test knows the call has started and
        // later posts must wait behind it.
        if (id == kHold || id == kUntilCancel)
            log.entered.Set();
        if (id == kHold)
            WaitSignalled(log.gate);
        if (id == kUntilCancel) {
            CZorPtr<IZorWaitable> cancel;
            call->GetWaitable(cancel);
            // From the worker face, the waitable is the call's cancel event, so this returns once
            // the caller cancels.
            log.cancelWaitSignalled = WaitSignalled(cancel.Get());
            log.sawCancel = call->IsCancelled();
        }

        // The count drops before Answer, so a caller woken by the answer never sees this call
        // still in flight.
        --log.inFlight;
        log.Add("answer " + std::to_string(value));
        // A kFail call answers its error with no result. Every other call answers its param times
        // ten.
        EXPECT_FALSE(call->Answer(rc.Get(), id == kFail ? nullptr : IntegerObject(value * 10).Get()));
        // Reading the call again after Answer checks that answering released its id and params.
        call->GetParams(params);
        if (call->GetProcedureId() != 0 || params)
            log.clearedByAnswer = false;
        // returned is set last, so seeing it true means Execute has fully finished.
        log.returned = true;
    }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CTestHandler() override = default;

    const std::shared_ptr<HandlerLog> log_;
};

// A manual-reset event whose Set fails while failing is true.
class CFailingSetEvent final : public CZorBaseImpl<CZorObject, IZorEvent, IZorWinHandle> {
public:
    static constexpr uint64_t kClassId = 0x7e57e7e1;

    std::atomic<bool> failing{true};

    // While failing is true, the inner event is left unset and an error is returned, which lets a
    // test make a queue's signal fail.
    CZorPtr<IZorRc> Set() override
    {
        if (failing)
            return ZorRcNew(0x5e7f, ZorErrBadData);
        event_.Set();
        return nullptr;
    }
    CZorPtr<IZorRc> Reset() override
    {
        event_.Reset();
        return nullptr;
    }
    // Waits go to the inner event, so the event still works as a waitable once failing is cleared.
    zor::platform::Waitable* GetHandle() override { return &event_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CFailingSetEvent() override = default;

    Event event_{false};
};

class InterThreadTest : public ZorLeakCheckTest {
protected:
    // Each call makes a new handler sharing log_, so events from several servers land in one log.
    CZorPtr<IZorBase> Handler() { return CZorPtr<IZorBase>(ZorNew<CTestHandler>(log_)->AsBase()); }

    CZorPtr<IZorRpcServer> StartMulti(uint64_t priority = 0x8000)
    {
        CZorPtr<IZorRpcServer> server;
        // EXPECT is used rather than ASSERT so that a failed start returns a null server instead
        // of leaving the helper.
        EXPECT_FALSE(ZorRpcStartMultiExecServer(priority, Handler().Get(), server));
        EXPECT_TRUE(server);
        return server;
    }

    static CZorPtr<IZorRpcServerCall> Post(IZorRpcServer* server, uint64_t id, int64_t value)
    {
        CZorPtr<IZorRpcServerCall> call;
        EXPECT_FALSE(server->Call(id, IntegerObject(value).Get(), call));
        EXPECT_TRUE(call);
        return call;
    }

    // A server started without a starter, so that the test can watch its
    // thread.
    void StartByHand(CZorRpcItServerProcedure::Mode mode, CZorPtr<IZorRpcServer>& server, CZorPtr<IZorThread>& thread)
    {
        CZorPtr<CZorRpcItServerProcedure> procedure;
        ASSERT_FALSE(CZorRpcItServerProcedure::Create(mode, Handler().Get(), procedure));
        procedure->GetServer(server);
        ZorThreadParams params;
        params.runnable = procedure;
        // The procedure runs as the thread's runnable, which gives the test its IZorThread to
        // check IsRunning and wait for the end.
        ASSERT_FALSE(ZorWinStartThread(params, thread));
    }

    const std::shared_ptr<HandlerLog> log_ = std::make_shared<HandlerLog>();
};

TEST_F(InterThreadTest, MultiCallServerRunsCallsInArrivalOrderEachAnsweredBeforeTheNext)
{
    // Priority 0 is checked against the handler's nice value further down.
    auto server = StartMulti(0);
    // A holds the server until B and C wait behind it.
    const auto a = Post(server.Get(), kHold, 1);
    ASSERT_TRUE(WaitSignalled(log_->entered));
    const auto b = Post(server.Get(), kFail, 2);
    const auto c = Post(server.Get(), kTimesTen, 3);
    EXPECT_FALSE(a->IsAnswered());
    log_->gate.Set();

    // Calls run one at a time in arrival order, so once C is answered, A and B are answered too.
    ASSERT_TRUE(WaitAnswered(c.Get()));
    ASSERT_TRUE(a->IsAnswered() && b->IsAnswered());
    EXPECT_EQ(log_->Events(),
              (std::vector<std::string>{"start 1", "answer 1", "start 2", "answer 2", "start 3", "answer 3"}));
    EXPECT_EQ(log_->maxInFlight.load(), 1);
    EXPECT_EQ(OutcomeOf(a.Get()), (Outcome{0, 10}));
    EXPECT_EQ(OutcomeOf(b.Get()), (Outcome{ZorErrBadData, -1}));
    EXPECT_EQ(OutcomeOf(c.Get()), (Outcome{0, 30}));
    EXPECT_TRUE(log_->clearedByAnswer.load());
    // The server's thread runs at the priority it was given.
    EXPECT_EQ(log_->nice.load(), zor::platform::NiceValueForPriority(0));

    // The answer stays readable after the server is gone.
    server.Reset();
    EXPECT_EQ(OutcomeOf(c.Get()), (Outcome{0, 30}));
}

// The posters share the server, but each one pushes only into its own row of calls, so they need
// no lock.
TEST_F(InterThreadTest, CallsPostedFromSeveralThreadsAtOnceAreAllAnsweredInEachPostersOrder)
{
    // Posts race the server's takes: a wake-up may find its call taken
    // already, which must leave the server serving, not end it.
    constexpr int kPosters = 4;
    constexpr int kCallsEach = 200;
    // Values are encoded as poster times 1000 plus index, so value / 1000 gives the poster and
    // value % 1000 gives the index that the start-order check reads back.
    constexpr int64_t kPosterStride = 1000;
    auto server = StartMulti(0);
    std::vector<std::vector<CZorPtr<IZorRpcServerCall>>> calls(kPosters);
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < kCallsEach; ++i)
                calls[p].push_back(Post(server.Get(), kTimesTen, p * kPosterStride + i));
        });
    }
    for (std::thread& poster : posters)
        poster.join();

    std::vector<int64_t> lastStarted(kPosters, -1);
    for (int p = 0; p < kPosters; ++p) {
        for (int i = 0; i < kCallsEach; ++i) {
            ASSERT_TRUE(WaitAnswered(calls[p][i].Get()));
            EXPECT_EQ(OutcomeOf(calls[p][i].Get()), (Outcome{0, (p * kPosterStride + i) * 10}));
        }
    }
    for (const std::string& event : log_->Events()) {
        if (event.rfind("start ", 0) != 0)
            continue;
        const int64_t value = std::stoll(event.substr(6));
        int64_t& last = lastStarted[value / kPosterStride];
        EXPECT_EQ(value % kPosterStride, last + 1);
        last = value % kPosterStride;
    }
    // One more call after the burst shows the server is still serving.
    const auto after = Post(server.Get(), kTimesTen, 7);
    ASSERT_TRUE(WaitAnswered(after.Get()));
    EXPECT_EQ(OutcomeOf(after.Get()), (Outcome{0, 70}));
}

TEST_F(InterThreadTest, QuitCallIsAnsweredEmptyAndTheServerTakesNoFurtherCall)
{
    auto server = StartMulti();
    const auto quit = Post(server.Get(), ZorRpcQuitId, 7);
    ASSERT_TRUE(WaitAnswered(quit.Get()));
    // result is set beforehand so the check shows that GetResult clears it for an empty answer.
    CZorPtr<IZorBase> result = IntegerObject(99);
    EXPECT_FALSE(quit->GetResult(result));
    EXPECT_FALSE(result);

    const auto later = Post(server.Get(), kTimesTen, 8);
    ASSERT_TRUE(WaitAnswered(later.Get()));
    EXPECT_EQ(OutcomeOf(later.Get()), kDropped);
    // The handler never ran, neither for the quit call nor for the later one.
    EXPECT_TRUE(log_->Events().empty());
}

TEST_F(InterThreadTest, CloseAnswersWaitingAndLaterCallsAndEndsTheServerAfterTheCurrentCall)
{
    CZorPtr<IZorRpcServer> server;
    CZorPtr<IZorThread> thread;
    ASSERT_NO_FATAL_FAILURE(StartByHand(CZorRpcItServerProcedure::Mode::ServeUntilClosed, server, thread));

    const auto current = Post(server.Get(), kHold, 1);
    ASSERT_TRUE(WaitSignalled(log_->entered));
    const auto waiting1 = Post(server.Get(), kTimesTen, 2);
    const auto waiting2 = Post(server.Get(), kTimesTen, 3);

    // Close answers the two waiting calls as dropped at once and signals their waitables, while
    // the handler is still inside call 1.
    EXPECT_FALSE(server->Close());
    for (const auto& dropped : {waiting1, waiting2}) {
        EXPECT_TRUE(dropped->IsAnswered());
        CZorPtr<IZorWaitable> waitable;
        dropped->GetWaitable(waitable);
        EXPECT_TRUE(IsSignalled(waitable.Get()));
        EXPECT_EQ(OutcomeOf(dropped.Get()), kDropped);
    }
    // A post after Close is answered as dropped the moment it is made.
    const auto afterClose = Post(server.Get(), kTimesTen, 4);
    EXPECT_TRUE(afterClose->IsAnswered());
    EXPECT_EQ(OutcomeOf(afterClose.Get()), kDropped);

    // The server never answers for the handler, and it keeps running until
    // the handler returns.
    EXPECT_FALSE(current->IsAnswered());
    EXPECT_TRUE(thread->IsRunning());
    log_->gate.Set();
    CZorPtr<IZorWaitable> threadEnd;
    thread->GetWaitable(threadEnd);
    // The thread's waitable signals when the thread ends, and that happens only after the handler
    // has answered call 1.
    ASSERT_TRUE(WaitSignalled(threadEnd.Get()));
    EXPECT_EQ(OutcomeOf(current.Get()), (Outcome{0, 10}));
    EXPECT_EQ(log_->Events(), (std::vector<std::string>{"start 1", "answer 1"}));
}

TEST_F(InterThreadTest, ResultAskedBeforeTheAnswerIsAnErrorNeverSuccess)
{
    auto server = StartMulti();
    const auto call = Post(server.Get(), kHold, 5);
    ASSERT_TRUE(WaitSignalled(log_->entered));
    {
        ZorTraceCapture capture;
        CZorPtr<IZorBase> result = IntegerObject(99);
        // An early GetResult returns ZorErrInvalidCall, clears result and traces once. It never
        // reports success.
        const auto early = CZorPtr<IZorRcEx>::Query(call->GetResult(result));
        ASSERT_TRUE(early);
        EXPECT_EQ(early->GetErrorId(), ZorErrInvalidCall);
        EXPECT_FALSE(result);
        EXPECT_EQ(capture.Count(), 1u);
    }
    log_->gate.Set();
    ASSERT_TRUE(WaitAnswered(call.Get()));
    EXPECT_EQ(OutcomeOf(call.Get()), (Outcome{0, 50}));
}

TEST_F(InterThreadTest, CancelReachesTheHandlerWhichStillAnswers)
{
    auto server = StartMulti();
    const auto call = Post(server.Get(), kUntilCancel, 6);
    ASSERT_TRUE(WaitSignalled(log_->entered));
    // Cancel signals the call's cancel event, so the handler leaves its wait, sees IsCancelled,
    // and still answers 60.
    call->Cancel();
    ASSERT_TRUE(WaitAnswered(call.Get()));
    EXPECT_TRUE(log_->cancelWaitSignalled.load());
    EXPECT_TRUE(log_->sawCancel.load());
    EXPECT_EQ(OutcomeOf(call.Get()), (Outcome{0, 60}));
}

TEST_F(InterThreadTest, SingleCallServerAnswersItsOneCallAtItsPriority)
{
    CZorPtr<IZorRpcServerCall> call;
    // The call is started together with its server, and the handler runs at priority 0x4000.
    ASSERT_FALSE(ZorRpcStartSingleExecServer(0x4000, kTimesTen, IntegerObject(4).Get(), Handler().Get(), call));
    ASSERT_TRUE(call);
    ASSERT_TRUE(WaitAnswered(call.Get()));
    EXPECT_TRUE(call->IsAnswered());
    EXPECT_EQ(OutcomeOf(call.Get()), (Outcome{0, 40}));
    EXPECT_EQ(log_->nice.load(), zor::platform::NiceValueForPriority(0x4000));
    // The events are checked after the caller has let go of the call.
    call.Reset();
    EXPECT_EQ(log_->Events(), (std::vector<std::string>{"start 4", "answer 4"}));
}

TEST_F(InterThreadTest, SingleCallModeServesOneCallThenEndsAndDropsTheRest)
{
    CZorPtr<IZorRpcServer> server;
    CZorPtr<IZorThread> thread;
    ASSERT_NO_FATAL_FAILURE(StartByHand(CZorRpcItServerProcedure::Mode::ServeOneCall, server, thread));
    const auto first = Post(server.Get(), kHold, 1);
    ASSERT_TRUE(WaitSignalled(log_->entered));
    // The second call waits behind the held first call. A ServeOneCall server ends after the first
    // answer and drops the second.
    const auto second = Post(server.Get(), kTimesTen, 2);
    log_->gate.Set();

    CZorPtr<IZorWaitable> threadEnd;
    thread->GetWaitable(threadEnd);
    ASSERT_TRUE(WaitSignalled(threadEnd.Get()));
    EXPECT_EQ(OutcomeOf(first.Get()), (Outcome{0, 10}));
    EXPECT_EQ(OutcomeOf(second.Get()), kDropped);
    EXPECT_EQ(log_->Events(), (std::vector<std::string>{"start 1", "answer 1"}));
}

TEST_F(InterThreadTest, ReleasingAServerDuringACallCancelsItAndReturnsOnceTheHandlerHasReturned)
{
    struct Row {
        const char* name;
        bool single;
    };
    for (const Row row : {Row{"multi", false}, Row{"single", true}}) {
        SCOPED_TRACE(row.name);
        // The log is shared across both rows, so the events and flags the checks read are reset at
        // the start of each row.
        log_->entered.Reset();
        log_->returned = false;
        log_->sawCancel = false;

        CZorPtr<IZorRpcServerCall> waiting;
        if (row.single) {
            CZorPtr<IZorRpcServerCall> call;
            ASSERT_FALSE(ZorRpcStartSingleExecServer(0x8000, kUntilCancel, IntegerObject(1).Get(), Handler().Get(), call));
            ASSERT_TRUE(WaitSignalled(log_->entered));
            // For a single-call server, dropping the only reference to its call is what releases
            // the server.
            call.Reset();
        } else {
            auto server = StartMulti();
            const auto current = Post(server.Get(), kUntilCancel, 1);
            ASSERT_TRUE(WaitSignalled(log_->entered));
            waiting = Post(server.Get(), kTimesTen, 2);
            // Releasing the server cancels the running call and returns only after the handler has
            // returned, so returned and sawCancel are already true below. The waiting call is
            // dropped.
            server.Reset();
            EXPECT_TRUE(current->IsAnswered());
        }
        EXPECT_TRUE(log_->returned.load());
        EXPECT_TRUE(log_->sawCancel.load());
        // In the single row no waiting call exists, so the drop check is skipped.
        if (waiting) {
            EXPECT_EQ(OutcomeOf(waiting.Get()), kDropped);
        }
    }
}

TEST_F(InterThreadTest, StartersRefuseAHandlerThatIsNoCallServer)
{
    const CZorPtr<IZorBase> notAHandler = IntegerObject(1);
    ZorTraceCapture capture;

    // server starts out holding a live server so the check can show that a refused start leaves it
    // null.
    CZorPtr<IZorRpcServer> server = StartMulti();
    const auto multi = CZorPtr<IZorRcEx>::Query(ZorRpcStartMultiExecServer(0x8000, notAHandler.Get(), server));
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetErrorId(), ZorErrInvalidCall);
    EXPECT_FALSE(server);

    CZorPtr<IZorRpcServerCall> call;
    const auto single =
        CZorPtr<IZorRcEx>::Query(ZorRpcStartSingleExecServer(0x8000, kTimesTen, nullptr, notAHandler.Get(), call));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->GetErrorId(), ZorErrInvalidCall);
    EXPECT_FALSE(call);
    EXPECT_TRUE(log_->Events().empty());
}

TEST_F(InterThreadTest, QueueIsFirstInFirstOutAndSignalledWhileCallsWait)
{
    CZorPtr<CZorRpcInterThreadQueue> queue;
    ASSERT_FALSE(CZorRpcInterThreadQueue::Create(queue));
    CZorPtr<IZorWaitable> waitable;
    queue->GetWaitable(waitable);
    CZorPtr<IZorRpcClientCall> taken;
    EXPECT_FALSE(IsSignalled(waitable.Get()));
    // An empty queue is not signalled and TakeNext returns false.
    EXPECT_FALSE(queue->TakeNext(taken));

    const auto first = Post(queue.Get(), 11, 1);
    const auto second = Post(queue.Get(), 12, 2);
    // Calls come out first in, first out. The waitable stays signalled while a call still waits
    // and clears after the last one is taken.
    EXPECT_TRUE(IsSignalled(waitable.Get()));
    ASSERT_TRUE(queue->TakeNext(taken));
    EXPECT_EQ(taken->GetProcedureId(), 11u);
    EXPECT_TRUE(IsSignalled(waitable.Get()));
    ASSERT_TRUE(queue->TakeNext(taken));
    EXPECT_EQ(taken->GetProcedureId(), 12u);
    CZorPtr<IZorBase> params;
    taken->GetParams(params);
    EXPECT_EQ(Unbox(params), 2);
    EXPECT_FALSE(IsSignalled(waitable.Get()));
    // taken held call 12 before this, so a failed TakeNext also resets it.
    EXPECT_FALSE(queue->TakeNext(taken));
    EXPECT_FALSE(taken);

    // Taken calls are their taker's to answer; one left waiting in a queue
    // that goes away is answered as dropped.
    const auto left = Post(queue.Get(), 13, 3);
    // Releasing the queue answers the still-waiting call 13 as dropped, but leaves untouched the
    // calls already taken.
    queue.Reset();
    EXPECT_FALSE(first->IsAnswered());
    EXPECT_FALSE(second->IsAnswered());
    EXPECT_EQ(OutcomeOf(left.Get()), kDropped);
    // Answered only now, so their destruction is not traced as unanswered.
    CZorPtr<IZorRpcClientCall> side;
    // Each call is answered through its worker face.
    for (const auto& call : {first, second}) {
        side.QueryFrom(call);
        EXPECT_FALSE(side->Answer(nullptr, nullptr));
    }
}

TEST_F(InterThreadTest, PostWhoseSignalFailsIsRefusedAndNotQueued)
{
    const auto event = ZorNew<CFailingSetEvent>();
    CZorPtr<CZorRpcInterThreadQueue> queue;
    ASSERT_FALSE(CZorRpcInterThreadQueue::Create(event.Get(), queue));
    CZorPtr<IZorRpcServerCall> call;
    {
        ZorTraceCapture trace;
        // The queue signals its event on every post. When that Set fails, Call returns the error,
        // traces, hands back no call and queues nothing.
        const CZorPtr<IZorRc> rc = queue->Call(11, IntegerObject(1).Get(), call);
        ASSERT_TRUE(rc);
        EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
        EXPECT_GT(trace.Count(), 0u);
    }
    EXPECT_FALSE(call);
    CZorPtr<IZorRpcClientCall> taken;
    EXPECT_FALSE(queue->TakeNext(taken));

    // Once the event works again the queue takes calls as before.
    event->failing = false;
    call = Post(queue.Get(), 12, 2);
    CZorPtr<IZorWaitable> waitable;
    queue->GetWaitable(waitable);
    EXPECT_TRUE(IsSignalled(waitable.Get()));
    ASSERT_TRUE(queue->TakeNext(taken));
    EXPECT_EQ(taken->GetProcedureId(), 12u);
    EXPECT_FALSE(taken->Answer(nullptr, nullptr));
}

TEST_F(InterThreadTest, ClosedQueueStaysClosedAndWakesItsTaker)
{
    CZorPtr<CZorRpcInterThreadQueue> queue;
    ASSERT_FALSE(CZorRpcInterThreadQueue::Create(queue));
    const auto dropped = Post(queue.Get(), 11, 1);
    // Close answers the waiting call as dropped.
    EXPECT_FALSE(queue->Close());
    EXPECT_EQ(OutcomeOf(dropped.Get()), kDropped);

    CZorPtr<IZorWaitable> waitable;
    queue->GetWaitable(waitable);
    CZorPtr<IZorRpcClientCall> taken;
    // A closed queue keeps its waitable signalled, so a taker keeps waking and TakeNext keeps
    // returning false.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(IsSignalled(waitable.Get()));
        EXPECT_FALSE(queue->TakeNext(taken));
    }
    // After Close, a new post is answered as dropped at once, and a second Close also succeeds.
    const auto refused = Post(queue.Get(), 12, 2);
    EXPECT_EQ(OutcomeOf(refused.Get()), kDropped);
    EXPECT_FALSE(queue->TakeNext(taken));
    EXPECT_FALSE(queue->Close());
}

TEST_F(InterThreadTest, CallKeepsItsLastAnswerAndTracesASecondOne)
{
    CZorPtr<CZorRpcItCall> call;
    // The call is made directly, without a queue. Its worker face is what a handler sees and its
    // caller face is what the poster holds.
    ASSERT_FALSE(CZorRpcItCall::Create(9, IntegerObject(1).Get(), call));
    IZorRpcClientCall* worker = call->AsClientCall();
    IZorRpcServerCall* caller = call->AsServerCall();

    CZorPtr<IZorWaitable> cancel;
    worker->GetWaitable(cancel);
    CZorPtr<IZorWaitable> answered;
    caller->GetWaitable(answered);
    EXPECT_FALSE(IsSignalled(cancel.Get()));
    // Cancel signals the worker face's cancel event but not the caller face's answered event.
    caller->Cancel();
    EXPECT_TRUE(worker->IsCancelled());
    EXPECT_TRUE(IsSignalled(cancel.Get()));
    EXPECT_FALSE(IsSignalled(answered.Get()));

    ZorTraceCapture capture;
    EXPECT_FALSE(worker->Answer(nullptr, IntegerObject(10).Get()));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(IsSignalled(answered.Get()));
    // A second Answer still succeeds but traces, and its error replaces the first answer's result.
    EXPECT_FALSE(worker->Answer(ZorRcNew(0x5eed, ZorErrBadData).Get(), nullptr));
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(OutcomeOf(caller), (Outcome{ZorErrBadData, -1}));

    // A drop never overrides an answer.
    call->AnswerDropped(0x5eed);
    EXPECT_EQ(OutcomeOf(caller), (Outcome{ZorErrBadData, -1}));
}

} // namespace
