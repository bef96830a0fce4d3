// The fixture of tests that start runtime processes: before the leak check
// it waits until every released process's thread has ended and the reaper
// has gone.
#pragma once

#include "client/runtime/Execution/ProcessReaper.h"
#include "testing/LeakCheck.h"

#include <gtest/gtest.h>

#include <cstdint>

class QmrtRuntimeTest : public ZorLeakCheckTest {
protected:
    // Generous: only a hanging procedure takes this long.
    static constexpr int64_t kReleasedProcessesTimeout = 30000000;

    void TearDown() override { EXPECT_TRUE(QmrtWaitForReleasedProcesses(kReleasedProcessesTimeout)); }
};
