// CQmrtRealtimeUtilityProcedure: answers one value request of the portfolio
// and stock tabs. The request is an IZorArray: element 0 the command
// (IZorInteger), element 1 the trading input, element 2 the position for
// command 3. Commands: 1 the total value (IZorReal), 2 the whole portfolio's
// value record, 3 one position's value record (IQmrtSymbolPortValue).
#pragma once

#include "client/runtime/Execution/MessageQueueProcedure.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Synchronization/Mutex.h"

#include <cstdint>

inline constexpr int64_t QmrtUtilityTotalValue = 1;
inline constexpr int64_t QmrtUtilityPositionValues = 2;
inline constexpr int64_t QmrtUtilityItemValue = 3;

class CQmrtRealtimeUtilityProcedure final : public CQmrtMessageQueueProcedure {
public:
    static constexpr uint64_t kClassId = 0xa62e18b1776715f;

    explicit CQmrtRealtimeUtilityProcedure(IQmxxInterface* environment);

    uint64_t GetClassId() override { return kClassId; }

    // Replaces a request not yet taken; any kind is accepted here, and what
    // is no array is dropped when the procedure looks.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override;

protected:
    // Waits in 1 ms steps for an array request, then answers it. A stop while
    // waiting ends it without an answer.
    [[nodiscard]] CZorPtr<IZorRc> Process() override;

private:
    ~CQmrtRealtimeUtilityProcedure() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Answer(IZorArray& request);

    CZorPtr<IZorMutex> mutex_;
    // Guarded by mutex_.
    CZorPtr<IZorBase> request_;
};
