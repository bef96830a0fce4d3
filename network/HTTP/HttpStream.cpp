#include "network/HTTP/HttpStream.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "platform/Text/Scan.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

using State = XZorNetHttpStreamState;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether text begins with lowerPrefix, ASCII letters in any case.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (size_t k = 0; k < lowerPrefix.size(); ++k) {
        if (LowerAscii(text[k]) != lowerPrefix[k])
            return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view text, std::string_view lower)
{
    return text.size() == lower.size() && StartsWithNoCase(text, lower);
}

// Moves the unconsumed bytes to the start of the buffer and returns the room
// behind them for one receive, at most kReceiveStep. The buffer starts with
// kFirstReceive bytes, which hold a usual reply head whole, and doubles only
// when it is full: a connection does not carry a block of kReceiveStep bytes
// for a head of a few hundred, and a peer sending a line a byte at a time
// does not cost a new buffer per byte.
uint64_t MakeRoomForReceive(State& state)
{
    unsigned char* data = state.received->GetWritableData();
    const uint64_t held = state.end - state.begin;
    if (state.begin > 0) {
        std::memmove(data, data + state.begin, static_cast<size_t>(held));
        state.begin = 0;
        state.end = held;
    }
    const uint64_t size = state.received->GetSize();
    if (size == held)
        state.received->Resize(std::max(XZorNetHttpStream::kFirstReceive, 2 * size));
    return std::min(XZorNetHttpStream::kReceiveStep, state.received->GetSize() - held);
}

// A chunk-size line; the size 0 ends the body after one more line, which
// holds the end of the body or (traced, and left unread behind it) a
// trailer field.
CZorPtr<IZorRc> ReadChunkSize(State& state)
{
    std::string_view line;
    if (CZorPtr<IZorRc> rc = XZorNetHttpStream::ReadLine(state, line))
        return ZorRcStack(ZOR_SITE("HttpStream.cpp:ChunkSize:Line"), rc);
    // An extension after ";" is allowed and ignored, so a long line is only
    // unusual, not wrong.
    if (line.empty() || line.size() > 8)
        ZOR_TRACE();
    uint32_t size = 0;
    // Junk reads as size 0, the last chunk: the body ends there.
    (void)zor::platform::ScanHexUInt32(line, size);
    state.remaining = size;
    if (size == 0) {
        if (CZorPtr<IZorRc> rc = XZorNetHttpStream::ReadLine(state, line))
            return ZorRcStack(ZOR_SITE("HttpStream.cpp:ChunkSize:LastLine"), rc);
        if (!line.empty())
            ZOR_TRACE();
        state.body = ZorNetHttpBody::Ended;
    }
    return nullptr;
}

// Acts on a stretch of body that is used up: ends the body, or reads the
// framing of the next chunk.
CZorPtr<IZorRc> NextStretch(State& state, bool& ended)
{
    ended = false;
    switch (state.body) {
    case ZorNetHttpBody::ByLength:
        state.body = ZorNetHttpBody::Ended;
        ended = true;
        return nullptr;
    case ZorNetHttpBody::Ended:
        ended = true;
        return nullptr;
    case ZorNetHttpBody::ChunkedFirst:
        state.body = ZorNetHttpBody::ChunkedNext;
        break;
    case ZorNetHttpBody::ChunkedNext: {
        // The line end behind the previous chunk's data.
        std::string_view line;
        if (CZorPtr<IZorRc> rc = XZorNetHttpStream::ReadLine(state, line))
            return ZorRcStack(ZOR_SITE("HttpStream.cpp:ChunkEnd"), rc);
        if (!line.empty())
            ZOR_TRACE();
        break;
    }
    case ZorNetHttpBody::UntilClose:
        // Only a read before any head gets here.
        ZOR_TRACE();
        break;
    }
    return ReadChunkSize(state);
}

} // namespace

void XZorNetHttpStream::Init(State& state, IZorScBlockingStream* stream, IZorString* host)
{
    state.stream.Assign(stream);
    state.received = ZorNew<CZorBufferV>();
    state.begin = 0;
    state.end = 0;
    state.remaining = 0;
    state.body = ZorNetHttpBody::UntilClose;
    state.host.Assign(host);
}

CZorPtr<IZorRc> XZorNetHttpStream::ReadLine(State& state, std::string_view& line)
{
    line = {};
    // Bytes before this offset from begin hold no LF.
    uint64_t searched = 0;
    for (;;) {
        const auto* data = reinterpret_cast<const char*>(state.received->GetData());
        const uint64_t held = state.end - state.begin;
        const char* start = data + state.begin;
        if (const void* found = std::memchr(start + searched, '\n', static_cast<size_t>(held - searched))) {
            const auto length = static_cast<size_t>(static_cast<const char*>(found) - start);
            line = std::string_view(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length);
            state.begin += length + 1;
            return nullptr;
        }
        if (held >= kLongestLine)
            return ZorRcNew(ZOR_SITE("HttpStream.cpp:ReadLine:TooLong"), ZorErrBadData, held);
        searched = held;
        const uint64_t room = MakeRoomForReceive(state);
        uint64_t count = 0;
        if (CZorPtr<IZorRc> rc = state.stream->Read(state.received->GetWritableData() + state.end, room, 1, count))
            return rc;
        state.end += count;
    }
}

CZorPtr<IZorRc> XZorNetHttpStream::ReadHead(State& state)
{
    state.remaining = State::kNoLimit;
    state.body = ZorNetHttpBody::UntilClose;
    for (;;) {
        std::string_view line;
        if (CZorPtr<IZorRc> rc = ReadLine(state, line))
            return ZorRcStack(ZOR_SITE("HttpStream.cpp:ReadHead"), rc);
        if (line.empty())
            return nullptr;
        if (EqualsNoCase(line, "transfer-encoding: chunked")) {
            state.body = ZorNetHttpBody::ChunkedFirst;
            state.remaining = 0;
        } else if (StartsWithNoCase(line, "content-length: ")) {
            int32_t length = 0;
            // Junk reads as length 0: a body of no bytes.
            (void)zor::platform::ScanInt32(line.substr(16), length);
            // A negative length reads as a length without limit.
            state.remaining = static_cast<uint64_t>(static_cast<int64_t>(length));
            state.body = ZorNetHttpBody::ByLength;
        }
    }
}

CZorPtr<IZorRc> XZorNetHttpStream::ReadBody(State& state, void* destination, uint64_t size, uint64_t& count)
{
    count = 0;
    auto* out = static_cast<unsigned char*>(destination);
    while (size > 0) {
        if (state.remaining == 0) {
            bool ended = false;
            if (CZorPtr<IZorRc> rc = NextStretch(state, ended))
                return rc;
            if (ended)
                return nullptr;
            continue;
        }
        uint64_t moved = 0;
        if (state.end > state.begin) {
            moved = std::min({state.end - state.begin, size, state.remaining});
            std::memcpy(out, state.received->GetData() + state.begin, static_cast<size_t>(moved));
            state.begin += moved;
        } else {
            // Nothing buffered: straight into the caller's memory.
            state.begin = state.end = 0;
            if (CZorPtr<IZorRc> rc = state.stream->Read(out, std::min(state.remaining, size), 1, moved)) {
                if (state.body == ZorNetHttpBody::UntilClose && rc->GetErrorId() == ZorScErrConnectionReset)
                    return nullptr;
                return rc;
            }
        }
        out += moved;
        count += moved;
        state.remaining -= moved;
        size -= moved;
    }
    return nullptr;
}

CZorPtr<IZorRc> XZorNetHttpStream::WriteChunk(State& state, const void* data, uint64_t size)
{
    if (size == 0)
        return nullptr;
    // The size line holds 32 bits; a larger chunk would corrupt the framing.
    if (size > UINT32_MAX) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HttpStream.cpp:WriteChunk:Size"), ZorErrInvalidCall, size);
    }
    char line[16];
    char* last = std::to_chars(line, line + 8, static_cast<uint32_t>(size), 16).ptr;
    std::transform(line, last, line, [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    *last++ = '\r';
    *last++ = '\n';
    if (CZorPtr<IZorRc> rc = state.stream->Write(line, static_cast<uint64_t>(last - line)))
        return rc;
    if (CZorPtr<IZorRc> rc = state.stream->Write(data, size))
        return rc;
    return state.stream->Write("\r\n", 2);
}

CZorPtr<IZorRc> XZorNetHttpStream::WriteLastChunk(State& state) { return state.stream->Write("0\r\n\r\n", 5); }
