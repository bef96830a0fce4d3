// The HTTP/1.1 client of the downloads: a caller fills a ZorNetHttpRequest,
// connects it to a host with ZorNetHttpConnect, fetches bodies with
// ZorNetHttpGetBody and releases the request. Heads are written in the ANSI
// code page, each in one write; replies are read by the message stream.
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "core/common/ReturnCode/RcInterfaces.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "core/common/Values/Buffers/BufferV.h"
#include "core/common/Values/String.h"
#include "network/HTTP/HttpStream.h"
#include "network/Interface/IPv4Interface.h"

#include <cstdint>

struct IZorNetHttpClientConnection : IZorBase {
    ZOR_INTERFACE(IZorNetHttpClientConnection, IZorBase, 0x5cef6396a221dad2)

    // Writes a GET for path, reads the reply head and hands out the body
    // reader. A reply of any status succeeds.
    [[nodiscard]] virtual CZorPtr<IZorRc> Get(const char16_t* path, CZorPtr<IZorNetStreamI>& out) = 0;
    // Writes a POST of body (its length line only when it is not empty) with
    // lines, each an IZorString that brings its own "\r\n", then reads the
    // reply head and hands out the body reader.
    [[nodiscard]] virtual CZorPtr<IZorRc> Post(const char16_t* path, IZorArray* lines, const char16_t* body,
                                               CZorPtr<IZorNetStreamI>& out) = 0;
    // Writes the head of a chunked POST and hands out the chunk writer.
    [[nodiscard]] virtual CZorPtr<IZorRc> BeginChunkedPost(const char16_t* path, CZorPtr<IZorNetStreamO>& out) = 0;
    // Writes the last chunk and reads the reply head; a status line without
    // a blank fails with ZorScErrConnectionReset. The reply body is left.
    [[nodiscard]] virtual CZorPtr<IZorRc> EndPost() = 0;
};

class CZorNetHttpClientConnection final
    : public CZorBaseImpl<CZorObject, IZorNetHttpClientConnection, IZorNetStreamI, IZorNetStreamO> {
public:
    static constexpr uint64_t kClassId = 0xdf025815;

    // host: the target host as the GET heads name it.
    CZorNetHttpClientConnection(IZorScBlockingStream* stream, IZorString* host);

    [[nodiscard]] CZorPtr<IZorRc> Get(const char16_t* path, CZorPtr<IZorNetStreamI>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> Post(const char16_t* path, IZorArray* lines, const char16_t* body,
                                       CZorPtr<IZorNetStreamI>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> BeginChunkedPost(const char16_t* path, CZorPtr<IZorNetStreamO>& out) override;
    [[nodiscard]] CZorPtr<IZorRc> EndPost() override;
    [[nodiscard]] CZorPtr<IZorRc> Read(void* destination, uint64_t size, uint64_t& count) override;
    [[nodiscard]] CZorPtr<IZorRc> Write(const void* data, uint64_t size) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorNetHttpClientConnection() override = default;

    // The head in the ANSI code page, in one write.
    [[nodiscard]] CZorPtr<IZorRc> WriteText(const std::u16string& text);
    [[nodiscard]] CZorPtr<IZorRc> ReadReply(CZorPtr<IZorNetStreamI>& out);

    XZorNetHttpStreamState state_;
};

// One download's request; owned by its caller.
struct ZorNetHttpRequest {
    // When set, connections are bound to it.
    CZorPtr<IZorScAddress> local;
    // When set, every connection goes to this host at proxyPort (or at the
    // port its text names), and the request still names the target host.
    CZorPtr<IZorString> proxyHost;
    int proxyPort = 80;
    // Microseconds without progress before a transfer fails; 0 or less
    // means 30 s.
    int64_t timeout = 0;
    CZorPtr<IZorBreakFlag> breakFlag;
    // Required.
    CZorPtr<IZorScInterface> sockets;
    // Set by every successful connect.
    CZorPtr<IZorNetHttpClientConnection> connection;
    // The most body bytes ZorNetHttpGetBody takes; 0 means 64 MiB.
    uint64_t bodyCap = 0;
};

struct XZorNetHttpClient {
    static constexpr int64_t kDefaultTimeout = 30000000;
    static constexpr uint64_t kDefaultBodyCap = 64ull << 20;
    // Bodies are read in steps of this many bytes.
    static constexpr uint64_t kBodyStep = 16384;

    // Releases the request's references.
    static void ReleaseRequest(ZorNetHttpRequest& request);
};

// Connects the request to host ("name" or "name:port", port 1 to 65535,
// default 80), or to its proxy ("name" at the proxy port, or "name:port"),
// over one address drawn from the name's addresses. A host or proxy text
// with a blank or a control character, or a port out of range, is refused
// with ZorErrInvalidCall before anything is looked up or sent.
[[nodiscard]] CZorPtr<IZorRc> ZorNetHttpConnect(ZorNetHttpRequest& request, const char16_t* host);

// Opens a TCP connection to remote and puts an HTTP connection for host into
// the request, replacing the one there.
[[nodiscard]] CZorPtr<IZorRc> ZorNetHttpOpen(ZorNetHttpRequest& request, IZorScAddress* remote, const char16_t* host);

// A GET of path on the request's connection; the whole body. A body beyond
// the request's cap fails with ZorErrBadData, extended code the bytes read.
[[nodiscard]] CZorPtr<IZorRc> ZorNetHttpGetBody(ZorNetHttpRequest& request, const char16_t* path,
                                                CZorPtr<IZorBuffer>& out);
