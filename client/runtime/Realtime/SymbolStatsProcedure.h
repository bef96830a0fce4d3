// CQmrtSymbolStatsProcedure: computes the value record of one position,
// given at construction, as its one message.
#pragma once

#include "client/runtime/Execution/MessageQueueProcedure.h"
#include "client/runtime/Input/RuntimeInputs.h"
#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "core/common/Object/Ptr.h"

#include <cstdint>

class CQmrtSymbolStatsProcedure final : public CQmrtMessageQueueProcedure {
public:
    static constexpr uint64_t kClassId = 0x3fff6991e1b37680;

    // A null item or input fails the run.
    CQmrtSymbolStatsProcedure(IQmxxInterface* environment, IQmrtSymbolPortItem* item,
                              IQmrtTradingInput* tradingInput);

    uint64_t GetClassId() override { return kClassId; }

    // It takes no requests: traced and ignored.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override;

protected:
    [[nodiscard]] CZorPtr<IZorRc> Process() override;

private:
    ~CQmrtSymbolStatsProcedure() override = default;

    const CZorPtr<IQmrtSymbolPortItem> item_;
    const CZorPtr<IQmrtTradingInput> tradingInput_;
};
