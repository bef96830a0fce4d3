// The procedure of a self test: runs the generator once on its thread over
// the request it was made with, and leaves one message, the failure or the
// ratio, or none when it was stopped.
#pragma once

#include "client/runtime/Execution/MessageQueueProcedure.h"
#include "client/runtime/HistoryGenerator/HistoryGenerator.h"

#include <cstdint>

class CQmrtUnitTestProcedure final : public CQmrtMessageQueueProcedure {
public:
    static constexpr uint64_t kClassId = 0x01d0807496f78cf4;

    // Keeps a copy of the request.
    CQmrtUnitTestProcedure(IQmxxInterface* environment, const QmrtHistoryGeneratorRequest& request);

    uint64_t GetClassId() override { return kClassId; }

    // The request came with the start: anything posted is traced and
    // ignored.
    [[nodiscard]] CZorPtr<IZorRc> PostRequest(IZorBase* request) override;

protected:
    [[nodiscard]] CZorPtr<IZorRc> Process() override;

private:
    ~CQmrtUnitTestProcedure() override = default;

    const QmrtHistoryGeneratorRequest request_;
};
