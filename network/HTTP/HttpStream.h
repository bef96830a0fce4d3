// The byte level of the HTTP client: reply head lines, the body framing the
// head announces (by length, chunked, or until the connection ends), and
// request bodies written as chunks. Head and body bytes are 8-bit; head lines
// compare as ASCII without regard to case.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "network/Stream/BlockingStream.h"

#include <cstdint>
#include <string_view>

// A reply body.
struct IZorNetStreamI : IZorBase {
    ZOR_INTERFACE(IZorNetStreamI, IZorBase, 0xa94837f7fb3bf42a)

    // Fills all size bytes unless the body ends first: a count below size
    // means the end, and every later read gives 0 with success.
    [[nodiscard]] virtual CZorPtr<IZorRc> Read(void* destination, uint64_t size, uint64_t& count) = 0;
};

// A request body written as chunks.
struct IZorNetStreamO : IZorBase {
    ZOR_INTERFACE(IZorNetStreamO, IZorBase, 0x90ad3e5ff3c4d511)

    // One chunk; nothing for 0 bytes. At most 4 GiB - 1 bytes.
    [[nodiscard]] virtual CZorPtr<IZorRc> Write(const void* data, uint64_t size) = 0;
};

enum class ZorNetHttpBody : uint8_t {
    UntilClose = 0,    // neither length nor chunking announced
    ChunkedFirst = 1,  // no chunk read yet
    ChunkedNext = 2,   // inside or after a chunk
    Ended = 3,
    ByLength = 4,
};

// One HTTP connection's state.
struct XZorNetHttpStreamState {
    CZorPtr<IZorScBlockingStream> stream;
    // Received and not yet consumed: bytes [begin, end) of the buffer, whose
    // size is its capacity. Bytes a reply leaves unread stay for the next.
    CZorPtr<CZorBufferV> received;
    uint64_t begin = 0;
    uint64_t end = 0;
    // Body bytes left in the current stretch (the whole body by length, or
    // the current chunk); kNoLimit for a body that runs until the close.
    uint64_t remaining = 0;
    ZorNetHttpBody body = ZorNetHttpBody::UntilClose;
    // The target host named in GET heads.
    CZorPtr<IZorString> host;

    static constexpr uint64_t kNoLimit = UINT64_MAX;
};

struct XZorNetHttpStream {
    // A line end must come within this many buffered bytes.
    static constexpr uint64_t kLongestLine = 61440;
    // Lines are gathered in receives of up to this many bytes.
    static constexpr uint64_t kReceiveStep = 245760;
    // The receive buffer's first size; it doubles each time it is full.
    static constexpr uint64_t kFirstReceive = 16384;

    static void Init(XZorNetHttpStreamState& state, IZorScBlockingStream* stream, IZorString* host);

    // The next line, without its LF and one CR before it. The view is valid
    // until the next call on the state. ZorErrBadData (extended code: the
    // buffered count) when kLongestLine bytes hold no LF; the bytes stay.
    [[nodiscard]] static CZorPtr<IZorRc> ReadLine(XZorNetHttpStreamState& state, std::string_view& line);

    // Reads the reply head up to its empty line and sets the body framing
    // from it; the later of two framing lines decides. The status line is
    // not examined.
    [[nodiscard]] static CZorPtr<IZorRc> ReadHead(XZorNetHttpStreamState& state);

    // Body bytes as IZorNetStreamI::Read gives them. A body that runs until
    // the close also ends, with success, at a reset or a time-out.
    [[nodiscard]] static CZorPtr<IZorRc> ReadBody(XZorNetHttpStreamState& state, void* destination, uint64_t size,
                                                  uint64_t& count);

    // "%X\r\n", the data, "\r\n" (sizes from the low 32 bits); nothing for 0.
    [[nodiscard]] static CZorPtr<IZorRc> WriteChunk(XZorNetHttpStreamState& state, const void* data, uint64_t size);
    // "0\r\n\r\n" in one write.
    [[nodiscard]] static CZorPtr<IZorRc> WriteLastChunk(XZorNetHttpStreamState& state);
};
