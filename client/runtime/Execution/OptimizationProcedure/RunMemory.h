// Whether what an optimization still has to lay out fits in the memory the
// program can still take. Each (model, solution) status costs its place in
// the grid and, once started, its compiled model and search; each solution
// index later costs one cycle of the strategy's results. Before the first
// start a status is taken at a floor measured on the examples; once some
// have started, at the average the starts so far took, never below that
// floor. Statuses whose earlier results are complete are laid out but never
// started. A margin stays free for everything else the program does: half
// of what the run still needs, at most kQmrtMemoryMarginBytes, so that a
// small run fits wherever its own bytes do, and a large one leaves room.
#pragma once

#include <cstdint>

// The runtime benchmark's StatusMemory measures about 450 bytes a status
// laid out and 28 to 31 KB a start over the strategy's models; the floors
// stay above that, the laid-out one also covering the solution record the
// model's results keep for the status.
inline constexpr uint64_t kQmrtLaidOutStatusBytes = 1024;
inline constexpr uint64_t kQmrtStartedStatusBytes = 32 * 1024;
// One cycle of the strategy's results, held for every solution index.
inline constexpr uint64_t kQmrtCycleBytes = 16 * 1024;
// The largest margin, and the part of the need the margin is below it.
inline constexpr uint64_t kQmrtMemoryMarginBytes = uint64_t{256} << 20;
inline constexpr uint64_t kQmrtMemoryMarginDivisor = 2;
// Reading the memory costs a few small file reads: during the first scan
// it is read again after this many starts.
inline constexpr uint64_t kQmrtStartsPerMemoryCheck = 16;

// a × b, or UINT64_MAX when that does not fit.
uint64_t QmrtSaturatingProduct(uint64_t a, uint64_t b) noexcept;
// a + b, or UINT64_MAX when that does not fit.
uint64_t QmrtSaturatingSum(uint64_t a, uint64_t b) noexcept;

// The bytes still needed by statusesToLayOut statuses not yet in the grid,
// statusesToStart statuses not yet started at bytesPerStart each, and the
// strategy's cycles; UINT64_MAX when the sum does not fit.
uint64_t QmrtRunBytesNeeded(uint64_t statusesToLayOut, uint64_t statusesToStart, uint64_t bytesPerStart,
                            uint64_t cycles) noexcept;

// The margin kept free beside needed bytes.
uint64_t QmrtRunMargin(uint64_t needed) noexcept;
// True when needed and its margin fit in available.
bool QmrtRunFits(uint64_t needed, uint64_t available) noexcept;

// The bytes a start is taken at: the floor, or the average of the starts
// so far (the resident growth since the grid was built) when that is more.
uint64_t QmrtBytesPerStart(uint64_t residentAfterGrid, uint64_t residentNow, uint64_t started) noexcept;

// The memory rule over one run, on the procedure's thread.
class CQmrtRunMemory {
public:
    // Before the grid: whether statuses laid out, toStart of them started
    // and the strategy's cycles fit.
    bool GridFits(uint64_t statuses, uint64_t toStart, uint64_t cycles) noexcept;
    // The grid is laid out: later averages count from here.
    void GridBuilt() noexcept;
    // Before the first start of a status, started of them started so far
    // and remaining (this one included) still to start: false once the
    // rest cannot fit. Reads the memory every kQmrtStartsPerMemoryCheck
    // starts only.
    bool NextStartFits(uint64_t started, uint64_t remaining, uint64_t cycles) noexcept;

private:
    uint64_t residentAfterGrid_ = 0;
};
