/*
 * Overflow-proof arithmetic and the run's memory checks. Sums and products stop at UINT64_MAX
 * instead of wrapping, so an oversized need never fits. GridFits prices the whole run at the start
 * floor before the grid exists. GridBuilt records resident memory as the base. NextStartFits then
 * prices the remaining starts at the average seen so far.
 */
#include "client/runtime/Execution/OptimizationProcedure/RunMemory.h"

#include "platform/System/AvailableMemory.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

} // namespace

uint64_t QmrtSaturatingProduct(uint64_t a, uint64_t b) noexcept
{
    uint64_t product = 0;
    // Example: 2^32 × 2^32 would wrap to 0 and look like it fits; here it gives UINT64_MAX.
    return __builtin_mul_overflow(a, b, &product) ? kSaturated : product;
}

uint64_t QmrtSaturatingSum(uint64_t a, uint64_t b) noexcept
{
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? kSaturated : sum;
}

uint64_t QmrtRunBytesNeeded(uint64_t statusesToLayOut, uint64_t statusesToStart, uint64_t bytesPerStart,
                            uint64_t cycles) noexcept
{
    const uint64_t layOut = QmrtSaturatingProduct(statusesToLayOut, kQmrtLaidOutStatusBytes);
    const uint64_t start = QmrtSaturatingProduct(statusesToStart, bytesPerStart);
    return QmrtSaturatingSum(QmrtSaturatingSum(layOut, start), QmrtSaturatingProduct(cycles, kQmrtCycleBytes));
}

uint64_t QmrtRunMargin(uint64_t needed) noexcept
{
    return std::min(needed / kQmrtMemoryMarginDivisor, kQmrtMemoryMarginBytes);
}

bool QmrtRunFits(uint64_t needed, uint64_t available) noexcept
{
    // needed is compared first so that available - needed cannot underflow. Example: needing 100
    // MB takes a 50 MB margin, so 150 MB must be available; needing 1 GB takes only the 256 MB
    // cap.
    return needed <= available && QmrtRunMargin(needed) <= available - needed;
}

uint64_t QmrtBytesPerStart(uint64_t residentAfterGrid, uint64_t residentNow, uint64_t started) noexcept
{
    if (started == 0 || residentNow <= residentAfterGrid)
        return kQmrtStartedStatusBytes;
    // Example: resident grew 640 KB over 16 starts, so 40 KB each, which beats the 32 KB floor. A
    // resident count that has not grown keeps the floor.
    return std::max(kQmrtStartedStatusBytes, (residentNow - residentAfterGrid) / started);
}

bool CQmrtRunMemory::GridFits(uint64_t statuses, uint64_t toStart, uint64_t cycles) noexcept
{
    const uint64_t needed = QmrtRunBytesNeeded(statuses, toStart, kQmrtStartedStatusBytes, cycles);
    return QmrtRunFits(needed, zor::platform::CurrentMemory().available);
}

void CQmrtRunMemory::GridBuilt() noexcept
{
    residentAfterGrid_ = zor::platform::CurrentMemory().resident;
}

bool CQmrtRunMemory::NextStartFits(uint64_t started, uint64_t remaining, uint64_t cycles) noexcept
{
    // Between checks a start is taken to fit. started 0 reads too, so the first start is checked.
    if (started % kQmrtStartsPerMemoryCheck != 0)
        return true;
    const zor::platform::MemoryReading reading = zor::platform::CurrentMemory();
    const uint64_t perStart = QmrtBytesPerStart(residentAfterGrid_, reading.resident, started);
    return QmrtRunFits(QmrtRunBytesNeeded(0, remaining, perStart, cycles), reading.available);
}
