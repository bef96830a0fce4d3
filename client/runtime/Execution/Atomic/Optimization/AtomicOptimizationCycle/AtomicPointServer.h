// The server of one point-evaluation call, on a thread of its own that a
// solution status starts for each hand-over of workers. It evaluates the
// point and gives the workers back before it answers, so that a status
// that sees the call answered can hand them out again at once.
#pragma once

#include "core/common/Interaction/InterThread/InterThread.h"
#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Synchronization/Event.h"
#include "project/storage/Environment/BreakFlag.h"
#include "project/storage/Environment/ExecutionEnvironment.h"

#include <cstdint>

// The call's procedure id; its parameters, in order: project configuration,
// atomic input, solution index (IZorInteger), generic assignment or null,
// workers (IZorArray of IQmrtClusterItem), evaluations (IZorInteger).
inline constexpr uint64_t QmrtCallAtomicPoint = 0xb32f54d3bce3d41d;
inline constexpr uint64_t QmrtAtomicPointParamCount = 6;

class CQmrtAtomicPointServer final : public CZorBaseImpl<CZorObject, IZorRpcItServer> {
public:
    static constexpr uint64_t kClassId = 0x2c409324bcb07ad2;

    // environment as IQmxxInterface; answered (may be null) is set after
    // each answer, for whoever polls the call.
    explicit CQmrtAtomicPointServer(IZorBase* environment, IZorEvent* answered = nullptr);

    uint64_t GetClassId() override { return kClassId; }
    void Execute(IZorRpcClientCall* call) override;

private:
    ~CQmrtAtomicPointServer() override = default;

    CZorPtr<IQmxxInterface> environment_;
    const CZorPtr<IZorEvent> answered_;
    CZorPtr<IQmxxBreakFlag> breakFlag_;
};

