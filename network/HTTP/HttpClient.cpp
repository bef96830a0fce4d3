/*
 * Builds HTTP/1.1 requests by hand over a blocking socket stream. ZorNetHttpConnect checks and
 * splits the host or proxy text, draws one address through a host-statistics chooser, and passes
 * it to ZorNetHttpOpen, which wraps the TCP connection in a CZorNetHttpClientConnection kept in
 * the request. That connection writes each head as one text and reads the reply head into its
 * stream state. It then serves as its own body reader and chunk writer, so requests and replies on
 * one connection share a single receive state.
 */
#include "network/HTTP/HttpClient.h"

#include "core/common/Object/Tracer.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "core/common/System/Synchronization/SocketHandle.h"
#include "network/Stream/BlockingStream.h"
#include "platform/Text/Format.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Fresh for every connect and never given samples, so every address of the
// host is equally likely.
constexpr double kChooserWeight = 20;
constexpr uint16_t kDefaultPort = 80;

// Host texts go into the request head as they stand: a blank or a control
// character could end a line, or the head, early.
bool IsHeadSafe(std::u16string_view text)
{
    // Every unit at or below the blank, which covers the C0 controls and the blank itself, fails,
    // as does DEL; an empty text passes.
    return std::none_of(text.begin(), text.end(), [](char16_t c) { return c <= u' ' || c == u'\x7F'; });
}

bool ParsePort(std::u16string_view digits, uint16_t& port)
{
    // Five digits at most keep value below 100000, so the sum cannot overflow; the range check
    // then refuses 0 and 65536 to 99999. Empty or signed texts fail.
    if (digits.empty() || digits.size() > 5)
        return false;
    uint32_t value = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// "name" or "name:port"; port keeps its value without a port in the text.
// False for a text that could split the head or names no usable port.
bool SplitHost(std::u16string_view text, std::u16string& name, uint16_t& port)
{
    if (!IsHeadSafe(text))
        return false;
    // The first colon splits: "host:8080" gives name "host" and port 8080, "host:" fails on the
    // empty port, and ":80" gives an empty name with port 80.
    const size_t colon = text.find(u':');
    name = text.substr(0, colon);
    return colon == std::u16string_view::npos || ParsePort(text.substr(colon + 1), port);
}

} // namespace

CZorNetHttpClientConnection::CZorNetHttpClientConnection(IZorScBlockingStream* stream, IZorString* host)
{
    XZorNetHttpStream::Init(state_, stream, host);
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::WriteText(const std::u16string& text)
{
    CZorPtr<IZorBufferV> bytes;
    XZorWinBufferV::FromWideText(bytes, text.c_str());
    return state_.stream->Write(bytes->GetData(), bytes->GetSize());
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::ReadReply(CZorPtr<IZorNetStreamI>& out)
{
    // On success the connection itself is the body reader: out shares this object, whose Read
    // serves the body from the state the head left.
    if (CZorPtr<IZorRc> rc = XZorNetHttpStream::ReadHead(state_))
        return ZorRcStack(ZOR_SITE("HttpClient.cpp:ReadReply"), rc);
    out.Assign(static_cast<IZorNetStreamI*>(this));
    return nullptr;
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::Get(const char16_t* path, CZorPtr<IZorNetStreamI>& out)
{
    out.Reset();
    std::u16string head;
    zor::platform::AppendFormatted(
        head, u"GET %s HTTP/1.1\r\nAccept: */*\r\nAccept-Language: en-us\r\nHost: %s\r\nConnection: Keep-Alive\r\n",
        path, XZorString::View(state_.host));
    // The blank line ending the head; a GET carries no body.
    head += u"\r\n";
    if (CZorPtr<IZorRc> rc = WriteText(head))
        return rc;
    return ReadReply(out);
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::Post(const char16_t* path, IZorArray* lines, const char16_t* body,
                                                  CZorPtr<IZorNetStreamI>& out)
{
    out.Reset();
    std::u16string text;
    zor::platform::AppendFormatted(text, u"POST %s HTTP/1.1\r\nConnection: Keep-Alive\r\n", path);
    // The code page gives one byte per unit.
    const std::u16string_view bodyText = body ? std::u16string_view(body) : std::u16string_view();
    // A null or empty body is traced and sends no Content-Length line.
    if (bodyText.empty())
        ZOR_TRACE();
    else
        zor::platform::AppendFormatted(text, u"Content-Length: %u\r\n", bodyText.size());
    const uint64_t count = lines ? lines->GetCount() : 0;
    // Null elements are skipped silently, non-string elements traced and skipped; each string is
    // appended as it stands.
    for (uint64_t k = 0; k < count; ++k) {
        CZorPtr<IZorBase> element;
        lines->Get(element, k);
        if (!element)
            continue;
        const auto line = CZorPtr<IZorString>::Query(element);
        if (!line) {
            ZOR_TRACE();
            continue;
        }
        text += XZorString::View(line);
    }
    // Blank line, then the body text, all in the same write.
    text += u"\r\n";
    text += bodyText;
    if (CZorPtr<IZorRc> rc = WriteText(text))
        return rc;
    return ReadReply(out);
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::BeginChunkedPost(const char16_t* path, CZorPtr<IZorNetStreamO>& out)
{
    out.Reset();
    std::u16string head;
    // The head ends at once; the body follows as chunks written through this object's Write.
    zor::platform::AppendFormatted(
        head, u"POST %s HTTP/1.1\r\nConnection: Keep-Alive\r\nTransfer-Encoding: chunked\r\n\r\n", path);
    if (CZorPtr<IZorRc> rc = WriteText(head))
        return rc;
    out.Assign(static_cast<IZorNetStreamO*>(this));
    return nullptr;
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::EndPost()
{
    // After the status line, header lines are read and dropped up to the empty one.
    if (CZorPtr<IZorRc> rc = XZorNetHttpStream::WriteLastChunk(state_))
        return rc;
    std::string_view line;
    if (CZorPtr<IZorRc> rc = XZorNetHttpStream::ReadLine(state_, line))
        return ZorRcStack(ZOR_SITE("HttpClient.cpp:EndPost:Status"), rc);
    if (line.find(' ') == std::string_view::npos)
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:EndPost:NoStatus"), ZorScErrConnectionReset, 0);
    while (!line.empty()) {
        if (CZorPtr<IZorRc> rc = XZorNetHttpStream::ReadLine(state_, line))
            return ZorRcStack(ZOR_SITE("HttpClient.cpp:EndPost:Head"), rc);
    }
    return nullptr;
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::Read(void* destination, uint64_t size, uint64_t& count)
{
    return XZorNetHttpStream::ReadBody(state_, destination, size, count);
}

CZorPtr<IZorRc> CZorNetHttpClientConnection::Write(const void* data, uint64_t size)
{
    return XZorNetHttpStream::WriteChunk(state_, data, size);
}

void XZorNetHttpClient::ReleaseRequest(ZorNetHttpRequest& request)
{
    // Only references are dropped; timeout, proxyPort and bodyCap keep their values.
    request.connection.Reset();
    request.sockets.Reset();
    request.breakFlag.Reset();
    request.proxyHost.Reset();
    request.local.Reset();
}

CZorPtr<IZorRc> ZorNetHttpConnect(ZorNetHttpRequest& request, const char16_t* host)
{
    // Both checks come before any text is parsed.
    if (!request.sockets) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:Connect:NoInterface"), ZorErrInvalidCall);
    }
    if (!host) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:Connect:NoHost"), ZorErrInvalidCall);
    }
    std::u16string name;
    // Port stays 80 unless the host text names one.
    uint16_t port = kDefaultPort;
    if (!SplitHost(host, name, port))
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:Connect:Host"), ZorErrInvalidCall, 0, host);
    if (request.proxyHost) {
        // The proxy's own text may name its port, as the setting is often written.
        const bool portInRange = request.proxyPort >= 1 && request.proxyPort <= 65535;
        // The proxy port seeds port, and the proxy's text may override it. Example: proxyPort 0
        // with proxy text "proxy" leaves port 0 and is refused; "proxy:3128" gives 3128 whatever
        // proxyPort holds. The proxy replaces only the connect name, since host still goes to
        // ZorNetHttpOpen.
        port = portInRange ? static_cast<uint16_t>(request.proxyPort) : 0;
        if (!SplitHost(XZorString::View(request.proxyHost), name, port) || port == 0)
            return ZorRcNew(ZOR_SITE("HttpClient.cpp:Connect:Proxy"), ZorErrInvalidCall, 0,
                            request.proxyHost->GetText());
    }

    CZorPtr<IZorScHostStatisticalAddress> chooser;
    if (CZorPtr<IZorRc> rc = request.sockets->CreateHostStatistics(kChooserWeight, chooser))
        return rc;
    // The chosen local address is never bound, so the machine's own addresses
    // need not be looked up: the any-address stands for them.
    CZorPtr<IZorScAddress> local = request.local;
    if (!local)
        request.sockets->MakeAddress(0, local);
    if (CZorPtr<IZorRc> rc = chooser->AddHost(local.Get(), name.c_str(), port))
        return rc;
    CZorPtr<IZorScAddress> chosenLocal;
    CZorPtr<IZorScAddress> remote;
    if (CZorPtr<IZorRc> rc = chooser->Choose(chosenLocal, remote))
        return rc;
    // A chooser that yields no remote address is reported as a lost connection.
    if (!remote)
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:Connect:NoAddress"), ZorScErrConnectionReset, 0);
    // host goes on in full, port included, as the Host line of every GET on this connection.
    return ZorNetHttpOpen(request, remote.Get(), host);
}

CZorPtr<IZorRc> ZorNetHttpOpen(ZorNetHttpRequest& request, IZorScAddress* remote, const char16_t* host)
{
    if (!request.sockets) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:Open:NoInterface"), ZorErrInvalidCall);
    }
    CZorPtr<IZorScStream> connection;
    // request.local may be null here, in which case Connect gets no local address.
    if (CZorPtr<IZorRc> rc = request.sockets->Connect(request.local.Get(), remote, connection))
        return rc;
    const int64_t timeout = request.timeout > 0 ? request.timeout : XZorNetHttpClient::kDefaultTimeout;
    const auto stream = ZorNew<CZorScBlockingStream>(connection.Get(), timeout, request.breakFlag.Get());
    request.connection = ZorNew<CZorNetHttpClientConnection>(stream.Get(), XZorString::Of(host).Get());
    return nullptr;
}

CZorPtr<IZorRc> ZorNetHttpGetBody(ZorNetHttpRequest& request, const char16_t* path, CZorPtr<IZorBuffer>& out)
{
    out.Reset();
    if (!request.connection) {
        ZOR_TRACE();
        return ZorRcNew(ZOR_SITE("HttpClient.cpp:GetBody:NoConnection"), ZorErrInvalidCall);
    }
    CZorPtr<IZorNetStreamI> body;
    // Any reply status is accepted, so an error page's body is returned like any other.
    if (CZorPtr<IZorRc> rc = request.connection->Get(path, body))
        return rc;

    constexpr uint64_t kStep = XZorNetHttpClient::kBodyStep;
    const uint64_t cap = request.bodyCap > 0 ? request.bodyCap : XZorNetHttpClient::kDefaultBodyCap;
    const auto buffer = CZorBufferV::NewSized(kStep);
    uint64_t total = 0;
    // Example with kStep 16384: the buffer starts at 16384; after a full first read, total 16384
    // needs 32768 and gets max(32768, min(32768, cap + kStep)) = 32768; after the second, total
    // 32768 needs 49152 but gets 65536. Near the cap the size stops at cap + kStep.
    for (;;) {
        // The buffer's size serves as capacity until the end; doubling keeps
        // the copies of a large body few.
        if (buffer->GetSize() < total + kStep)
            buffer->Resize(std::max(total + kStep, std::min(2 * buffer->GetSize(), cap + kStep)));
        uint64_t count = 0;
        // ReadBody fills the whole step unless the body ends, so a count below kStep marks the
        // end.
        if (CZorPtr<IZorRc> rc = body->Read(buffer->GetWritableData() + total, kStep, count))
            return rc;
        total += count;
        // Capacity never passes cap + kStep, so the read that takes total beyond cap still fits;
        // it is then refused at once, with total as the extended code.
        if (total > cap)
            return ZorRcNew(ZOR_SITE("HttpClient.cpp:GetBody:Cap"), ZorErrBadData, total);
        if (count < kStep)
            break;
    }
    // Trims the spare capacity, so the size is the body's length.
    buffer->Resize(total);
    out.Assign(static_cast<IZorBufferV*>(buffer.Get()));
    return nullptr;
}
