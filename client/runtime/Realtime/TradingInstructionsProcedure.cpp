/*
 * Runs one instruction calculation for a trading input on its own thread and passes the outcome
 * through a single message slot. PostRequest swaps the input and Run copies it, both under mutex_.
 * The port then calculates with no lock held. The failure or the array is posted into the slot,
 * which is then marked finished. Stop and Stopped share the environment's stop level, which also
 * lets a waiting post give up.
 */
#include "client/runtime/Realtime/TradingInstructionsProcedure.h"

#include "client/runtime/Port/RealtimePort/RealtimePort.h"
#include "core/common/Object/Tracer.h"
#include "core/common/System/Synchronization/SynchronizedSection.h"

CQmrtTradingInstructionsProcedure::CQmrtTradingInstructionsProcedure(IQmxxInterface* environment,
                                                                     IQmrtTradingInput* tradingInput)
    : environment_(environment), tradingInput_(tradingInput)
{
    // Without its mutex the procedure still works, in unlocked sections
    // that XZorSync traces.
    const CZorPtr<IZorRc> ignored = ZorWinCreateMutex(mutex_);
}

CZorPtr<IZorRc> CQmrtTradingInstructionsProcedure::PostRequest(IZorBase* request)
{
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    tradingInput_ = CZorPtr<IQmrtTradingInput>::Query(request);
    return nullptr;
}

void CQmrtTradingInstructionsProcedure::FetchMessage(CZorPtr<IZorBase>& message, bool& finished)
{
    // The finished flag is read before the take, so a fetch can return the last message while
    // still reporting not finished; a later fetch reports the end.
    message.Reset();
    finished = slot_.IsFinished();
    ZorSyncGuard guard;
    XZorSync::Enter(mutex_, guard);
    slot_.Take(message);
}

void CQmrtTradingInstructionsProcedure::Stop()
{
    if (environment_)
        environment_->SetStopLevel(1);
}

bool CQmrtTradingInstructionsProcedure::Stopped()
{
    return environment_ && environment_->GetStopLevel() != 0;
}

void CQmrtTradingInstructionsProcedure::Run()
{
    // The input is copied under the lock so the calculation below runs unlocked and a concurrent
    // PostRequest never waits for it.
    CZorPtr<IQmrtTradingInput> input;
    {
        ZorSyncGuard guard;
        XZorSync::Enter(mutex_, guard);
        input = tradingInput_;
    }
    CZorPtr<IZorRc> rc;
    CZorPtr<IZorArray> instructions;
    {
        XQmrtRealtimePort port(environment_.Get(), input.Get());
        rc = port.CalculateInstructions(instructions);
    }
    // A return code wins over any array; with neither, only a trace is left and no message is
    // posted.
    if (rc) {
        PostMessage(rc.Get());
    } else if (instructions) {
        PostMessage(instructions.Get());
    } else {
        ZOR_TRACE();
    }
    // Finish comes after the post, so the message is already in the slot when the procedure reads
    // as finished.
    slot_.Finish();
}

void CQmrtTradingInstructionsProcedure::PostMessage(IZorBase* message)
{
    ZorSyncGuard guard;
    slot_.Post(mutex_.Get(), guard, message, [this] { return Stopped(); });
}
