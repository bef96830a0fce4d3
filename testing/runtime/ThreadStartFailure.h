// While it lives, every procedure thread the runtime starts fails to start,
// with this code.
#pragma once

#include "client/runtime/Execution/ProcedureThread.h"
#include "core/common/ReturnCode/SiteId.h"

#include <cstdint>

inline constexpr uint64_t QmrtTestThreadStartSite = ZOR_SITE("ThreadStartFailure.h:Start");

class QmrtThreadStartFailure {
public:
    QmrtThreadStartFailure() noexcept;
    ~QmrtThreadStartFailure();
    QmrtThreadStartFailure(const QmrtThreadStartFailure&) = delete;
    QmrtThreadStartFailure& operator=(const QmrtThreadStartFailure&) = delete;

private:
    QmrtThreadStarter previous_;
};
