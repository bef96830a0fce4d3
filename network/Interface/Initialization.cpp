/*
 * Keeps the start-up count in one atomic, so Start and Stop see the 0-to-1 and 1-to-0 steps even
 * across threads.
 */
#include "network/Interface/Initialization.h"

#include <atomic>

namespace {

std::atomic<int64_t> startups{0};

} // namespace

bool XZorScInitialization::Start() noexcept { return startups.fetch_add(1, std::memory_order_acq_rel) == 0; }

bool XZorScInitialization::Stop() noexcept { return startups.fetch_sub(1, std::memory_order_acq_rel) == 1; }

int64_t XZorScInitialization::GetCount() noexcept { return startups.load(std::memory_order_acquire); }
