// CZorScBlockingStream: blocking reads and writes over a non-blocking stream.
// A transfer that makes no progress for longer than the time-out fails, and a
// break flag set by another thread stops it within one wait slice.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/System/Synchronization/Waitable.h"
#include "network/Stream/Stream.h"

#include <cstdint>

struct IZorScBlockingStream : IZorBreakFlag {
    ZOR_INTERFACE(IZorScBlockingStream, IZorBreakFlag, 0x352df130df78f268)

    // Reads at most maximum bytes and returns once at least minimum have
    // arrived (minimum 0: after one receive, without waiting); count is what
    // was read. A stall longer than the time-out fails with
    // ZorScErrConnectionReset, extended code 0; the break flag with
    // ZorErrCancelled, count 0, whatever was already read into destination.
    [[nodiscard]] virtual CZorPtr<IZorRc> Read(void* destination, uint64_t maximum, uint64_t minimum,
                                               uint64_t& count) = 0;
    // Writes all size bytes, failing as Read does.
    [[nodiscard]] virtual CZorPtr<IZorRc> Write(const void* data, uint64_t size) = 0;
};

class CZorScBlockingStream final : public CZorBaseImpl<CZorObject, IZorScBlockingStream> {
public:
    static constexpr uint64_t kClassId = 0x247861b36215f975;

    // The longest single wait, in microseconds.
    static constexpr int64_t kSlice = 10000;

    // connection: any object answering IZorScStream; timeout in microseconds,
    // counted in whole milliseconds from the moment a transfer found nothing
    // to move; breakFlag: any object answering IZorBreakFlag, or null.
    CZorScBlockingStream(IZorBase* connection, int64_t timeout, IZorBase* breakFlag);

    // False without a break flag.
    bool IsSet() override;
    // Sets the held break flag; nothing without one.
    void Set() override;
    [[nodiscard]] CZorPtr<IZorRc> Read(void* destination, uint64_t maximum, uint64_t minimum,
                                       uint64_t& count) override;
    [[nodiscard]] CZorPtr<IZorRc> Write(const void* data, uint64_t size) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    enum class Direction { Read, Write };

    ~CZorScBlockingStream() override = default;

    [[nodiscard]] CZorPtr<IZorRc> Transfer(Direction direction, unsigned char* data, uint64_t size,
                                           uint64_t minimum, uint64_t& count);
    // Waits one slice until the socket can move bytes; ready tells whether it can.
    [[nodiscard]] CZorPtr<IZorRc> WaitReady(Direction direction, bool& ready);

    const CZorPtr<IZorScStream> connection_;
    const int64_t timeout_;
    const CZorPtr<IZorBreakFlag> breakFlag_;
    CZorPtr<IZorWaitable> readWaitable_;
    CZorPtr<IZorWaitable> writeWaitable_;
};
