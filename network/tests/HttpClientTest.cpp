// The HTTP client against the loopback test server: the request heads as
// they arrive, host and proxy texts, the body framings of replies, bodies
// cut short, silent or endless, and the body cap.
#include "network/HTTP/HttpClient.h"
#include "network/tests/NetTestSupport.h"

#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/System/Synchronization/BreakFlag.h"
#include "testing/HttpTestServer.h"
#include "testing/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using zor_net_test::FieldsOf;
using zor_net_test::InnerFieldsOf;
using zor_net_test::MakeAddress;
using zor_net_test::MillisecondsSince;
using zor_net_test::NetTest;
using zor_test::HttpScript;
using zor_test::HttpTestServer;

using Clock = std::chrono::steady_clock;

// Long enough never to fire in a passing test, short enough to end a hang.
constexpr int64_t kTimeOut = 5'000'000;
// 200 ms. Used for the silent-server cases, and ASilentServerFailsTheGetAfterTheRequestTimeOut
// expects a wait of at least 150 ms from it.
constexpr int64_t kClientShortTimeOut = 200'000;

// The fixed start of every GET the client sends. The tests append the Host and Connection lines
// themselves.
const std::string kGetHead = "GET /p HTTP/1.1\r\nAccept: */*\r\nAccept-Language: en-us\r\n";
const std::string kLetters = "abcdefghijklmnopqrstuvwxyz";

// Widens each byte to one char16_t, which is only right for ASCII input.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Ok(const std::string& headLines, const std::string& body)
{
    // Each head line must already end in CRLF; the extra CRLF here is the blank line that ends the
    // head.
    return "HTTP/1.1 200 OK\r\n" + headLines + "\r\n" + body;
}

std::string ByLength(const std::string& body)
{
    // The length is the body's byte count.
    return Ok("Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// A body whose bytes tell their position, so a misplaced piece shows.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>('a' + (k * 7 + k / 251) % 26);
    return bytes;
}

std::string TextOf(const CZorPtr<IZorBuffer>& buffer)
{
    // The buffer must be non-null; the text is exactly its GetSize bytes.
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize());
}

// The server is optional so each test picks its own scripts through Serve. Port and ServerHost
// need Serve to have been called first.
class NetHttpClient : public NetTest {
protected:
    void Serve(std::vector<HttpScript> scripts) { server_.emplace(std::move(scripts)); }
    HttpTestServer& Server() { return *server_; }
    std::string ServerHost() const { return "127.0.0.1:" + std::to_string(server_->Port()); }

    ZorNetHttpRequest Request(int64_t timeout = kTimeOut)
    {
        ZorNetHttpRequest request;
        request.timeout = timeout;
        // A failure to get the interface fails the test, but the request is still returned.
        EXPECT_FALSE(ZorScGetIPv4Interface(request.sockets));
        return request;
    }

    // A request connected to the test server by its address.
    ZorNetHttpRequest Connected(int64_t timeout = kTimeOut, uint64_t bodyCap = 0)
    {
        ZorNetHttpRequest request = Request(timeout);
        // Rows in ReplyRows that set no cap use 0, and their 40000-byte bodies come through.
        request.bodyCap = bodyCap;
        EXPECT_FALSE(ZorNetHttpConnect(request, Utf16(ServerHost()).c_str()));
        return request;
    }

    std::optional<HttpTestServer> server_;
};

TEST_F(NetHttpClient, ThroughAProxyTheGetNamesTheTargetHost)
{
    Serve({HttpScript().AwaitHead().Send(ByLength("ok"))});
    ZorNetHttpRequest request = Request();
    // The proxy is given as an address with the server's port, so the connection lands on the test
    // server whatever the target is.
    request.proxyHost = XZorString::Of(u"127.0.0.1");
    request.proxyPort = Server().Port();
    // "h" resolves nowhere: the connect succeeds only if it never looks it up.
    ASSERT_FALSE(ZorNetHttpConnect(request, u"h"));
    CZorPtr<IZorBuffer> body;
    ASSERT_FALSE(ZorNetHttpGetBody(request, u"/p", body));
    EXPECT_EQ(TextOf(body), "ok");
    // The Host line names the target "h", not the proxy.
    EXPECT_EQ(Server().Request(0), kGetHead + "Host: h\r\nConnection: Keep-Alive\r\n\r\n");
    // ReleaseRequest must drop the connection, the interface and the proxy text.
    XZorNetHttpClient::ReleaseRequest(request);
    EXPECT_FALSE(request.connection);
    EXPECT_FALSE(request.sockets);
    EXPECT_FALSE(request.proxyHost);
}

TEST_F(NetHttpClient, AHostWithAPortIsReachedThereAndNamedAsGiven)
{
    Serve({HttpScript().AwaitHead().Send(ByLength("ok"))});
    ZorNetHttpRequest request = Connected();
    CZorPtr<IZorBuffer> body;
    ASSERT_FALSE(ZorNetHttpGetBody(request, u"/p", body));
    EXPECT_EQ(TextOf(body), "ok");
    // The Host line repeats the host text with its port exactly as passed in.
    EXPECT_EQ(Server().Request(0), kGetHead + "Host: " + ServerHost() + "\r\nConnection: Keep-Alive\r\n\r\n");
}

TEST_F(NetHttpClient, HostTextsThatCouldSplitTheHeadOrMissThePortAreRefusedBeforeConnecting)
{
    // The server runs only so that a row wrongly accepted would show up in its connection count.
    Serve({HttpScript().AwaitHead().Send(ByLength("ok"))});
    const std::string port = std::to_string(Server().Port());
    struct Row {
        std::string host;
        std::string proxy;  // none when empty
        int proxyPort;
    };
    // Rows cover ports out of range, zero, after a blank, signed or empty, CR/LF or tab in the
    // host, and proxy texts with a trailing blank or CRLF, a bad port in the text, or a bad proxy
    // port.
    const std::vector<Row> rows = {
        {"127.0.0.1:99999", "", 80},
        {"127.0.0.1:0", "", 80},
        {"a b", "", 80},
        // The server's port plus 65536 would reach it if the port were cut to 16 bits.
        {"127.0.0.1:" + std::to_string(Server().Port() + 65536), "", 80},
        {"127.0.0.1: " + port, "", 80},
        {"127.0.0.1:+" + port, "", 80},
        {"127.0.0.1:", "", 80},
        {ServerHost() + "\r\nX-Injected: 1", "", 80},
        {"h\tx", "", 80},
        {"h", "127.0.0.1 ", Server().Port()},
        {"h", "127.0.0.1\r\n", Server().Port()},
        {"h", "127.0.0.1", 0},
        {"h", "127.0.0.1", Server().Port() + 65536},
        {"h", "127.0.0.1:0", Server().Port()},
        {"h", "127.0.0.1:99999", Server().Port()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host + " via " + row.proxy + ":" + std::to_string(row.proxyPort));
        ZorNetHttpRequest request = Request();
        if (!row.proxy.empty())
            request.proxyHost = XZorString::Of(Utf16(row.proxy));
        // The proxy port is set even when there is no proxy, where rows keep it at 80.
        request.proxyPort = row.proxyPort;
        // Each row must be refused as an invalid call and leave no connection behind.
        EXPECT_EQ(FieldsOf(ZorNetHttpConnect(request, Utf16(row.host).c_str())).error, ZorErrInvalidCall);
        EXPECT_FALSE(request.connection);
    }
    // None of them reached the server: its first connection is this one.
    ZorNetHttpRequest request = Connected();
    CZorPtr<IZorBuffer> body;
    ASSERT_FALSE(ZorNetHttpGetBody(request, u"/p", body));
    // A single connection proves no refused row reached the server, and the first request it saw
    // is this GET.
    EXPECT_EQ(Server().ConnectionCount(), 1u);
    EXPECT_EQ(Server().Request(0).substr(0, 7), "GET /p ");
}

TEST_F(NetHttpClient, GetBodyWithoutAConnectionIsRefused)
{
    // Request never connects, so request.connection stays null.
    ZorNetHttpRequest request = Request();
    CZorPtr<IZorBuffer> body;
    ZorTraceCapture capture;
    // The refusal leaves body null and traces exactly once.
    EXPECT_EQ(FieldsOf(ZorNetHttpGetBody(request, u"/p", body)).error, ZorErrInvalidCall);
    EXPECT_FALSE(body);
    EXPECT_EQ(capture.Count(), 1u);
}

// Hands out choosers that note what the connect asks of them.
struct ChooserLog {
    double weight = 0;
    // The local address text, or "(none)" when AddHost gets a null local address.
    std::string local;
    std::string host;
    uint16_t port = 0;
};

// A chooser that forwards every call to the real one and records only AddHost's arguments in the
// shared log.
class CRecordingChooser final : public CZorBaseImpl<CZorObject, IZorScHostStatisticalAddress> {
public:
    // The log is held by reference. In the test the log is declared before the request, so it
    // outlives the request and its chooser.
    CRecordingChooser(IZorScHostStatisticalAddress* inner, ChooserLog& log) : inner_(inner), log_(log) {}

    CZorPtr<IZorRc> AddHost(IZorScAddress* local, const char16_t* host, uint16_t port) override
    {
        log_.local = local ? zor_net_test::TextOf(local) : "(none)";
        log_.host = zor::platform::Utf16ToUtf8(host);
        log_.port = port;
        return inner_->AddHost(local, host, port);
    }
    void AddPair(IZorScAddress* local, IZorScAddress* remote) override { inner_->AddPair(local, remote); }
    void AddSample(IZorScAddress* local, IZorScAddress* remote, int64_t microseconds) override
    {
        inner_->AddSample(local, remote, microseconds);
    }
    CZorPtr<IZorRc> Choose(CZorPtr<IZorScAddress>& local, CZorPtr<IZorScAddress>& remote) override
    {
        return inner_->Choose(local, remote);
    }
    uint64_t GetClassId() override { return 0x5eed0001; }

private:
    // Private, so instances can't live on the stack or be deleted directly from outside.
    ~CRecordingChooser() override = default;

    const CZorPtr<IZorScHostStatisticalAddress> inner_;
    ChooserLog& log_;
};

// An interface wrapper that forwards every call, except that CreateHostStatistics records the
// weight and wraps the chooser it gets.
class CRecordingInterface final : public CZorBaseImpl<CZorObject, IZorScInterface> {
public:
    CRecordingInterface(IZorScInterface* inner, ChooserLog& log) : inner_(inner), log_(log) {}

    void MakeAddress(uint16_t port, CZorPtr<IZorScAddress>& out) override { inner_->MakeAddress(port, out); }
    CZorPtr<IZorRc> EnumLocalAddresses(uint16_t port, CZorPtr<IZorArray>& out) override
    {
        return inner_->EnumLocalAddresses(port, out);
    }
    CZorPtr<IZorRc> EnumHostAddresses(const char16_t* host, uint16_t port, CZorPtr<IZorArray>& out) override
    {
        return inner_->EnumHostAddresses(host, port, out);
    }
    CZorPtr<IZorRc> Connect(IZorScAddress* local, IZorScAddress* remote, CZorPtr<IZorScStream>& out) override
    {
        return inner_->Connect(local, remote, out);
    }
    void CreateTcpServer(IZorScAddress* local, CZorPtr<IZorScServer>& out) override
    {
        inner_->CreateTcpServer(local, out);
    }
    CZorPtr<IZorRc> CreateHostStatistics(double weight, CZorPtr<IZorScHostStatisticalAddress>& out) override
    {
        log_.weight = weight;
        CZorPtr<IZorScHostStatisticalAddress> inner;
        // On failure the inner result is returned and out is left untouched.
        if (CZorPtr<IZorRc> rc = inner_->CreateHostStatistics(weight, inner))
            return rc;
        out = ZorNew<CRecordingChooser>(inner.Get(), log_);
        return nullptr;
    }
    uint64_t GetClassId() override { return 0x5eed0002; }

private:
    ~CRecordingInterface() override = default;

    const CZorPtr<IZorScInterface> inner_;
    ChooserLog& log_;
};

TEST_F(NetHttpClient, ConnectDrawsTheTargetOrProxyAddressWithoutTheMachinesOwn)
{
    Serve({});
    const uint16_t port = Server().Port();
    struct Row {
        std::string host;
        std::string proxy;  // none when empty
        bool local;         // the request names 127.0.0.1:0 as its local address
        ChooserLog expected;
    };
    // Each expectation is the weight, the local address and the host and port handed to AddHost. A
    // host without a port gets 80, and through a proxy the chooser is asked for the proxy, never
    // for "h".
    const std::vector<Row> rows = {
        {ServerHost(), "", false, {20, "0.0.0.0:0", "127.0.0.1", port}},
        {"127.0.0.1", "", false, {20, "0.0.0.0:0", "127.0.0.1", 80}},
        {"h:8080", "127.0.0.1", false, {20, "0.0.0.0:0", "127.0.0.1", port}},
        {ServerHost(), "", true, {20, "127.0.0.1:0", "127.0.0.1", port}},
        // The proxy text's own port wins over the request's proxy port.
        {"h", ServerHost(), false, {20, "0.0.0.0:0", "127.0.0.1", port}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host + " via " + row.proxy);
        ChooserLog log;
        ZorNetHttpRequest request = Request();
        // Wrapping the request's interface lets the log catch the chooser the connect creates.
        request.sockets = ZorNew<CRecordingInterface>(request.sockets.Get(), log);
        if (!row.proxy.empty()) {
            request.proxyHost = XZorString::Of(Utf16(row.proxy));
            // When the proxy text already carries the server's port, the request's proxy port is
            // set to 80, so the row shows which one wins.
            request.proxyPort = row.proxy == ServerHost() ? 80 : port;
        }
        if (row.local)
            request.local = MakeAddress({127, 0, 0, 1}, 0);
        // The connect only starts; a refusal at port 80 would show at the first write.
        ASSERT_FALSE(ZorNetHttpConnect(request, Utf16(row.host).c_str()));
        EXPECT_TRUE(request.connection);
        EXPECT_EQ(log.weight, row.expected.weight);
        EXPECT_EQ(log.local, row.expected.local);
        EXPECT_EQ(log.host, row.expected.host);
        EXPECT_EQ(log.port, row.expected.port);
    }
}

TEST_F(NetHttpClient, PostWritesHeadLinesAndBodyAsOneRequest)
{
    // A non-empty body gets a Content-Length of its size, 3 for "abc".
    const std::string plain = "POST /p HTTP/1.1\r\nConnection: Keep-Alive\r\nContent-Length: 3\r\n\r\nabc";
    // With an empty body no Content-Length is written, and the extra lines follow Connection
    // verbatim.
    const std::string withLines = "POST /p HTTP/1.1\r\nConnection: Keep-Alive\r\nX-A: 1\r\nX-B: 2\r\n\r\n";
    // One script per connection, served in the order the loop makes them.
    Serve({HttpScript().Await(plain).Send(ByLength("ok")), HttpScript().Await(withLines).Send(ByLength("ok"))});

    XZorArray::Builder list;
    XZorArray::New(list);
    XZorArray::Append(list, StringOf("X-A: 1\r\n").Get());
    const auto notText = ZorNew<CZorBreakFlag1>();
    XZorArray::Append(list, static_cast<IZorBreakFlag*>(notText.Get()));  // skipped
    XZorArray::Append(list, StringOf("X-B: 2\r\n").Get());
    CZorPtr<IZorArray> lines;
    XZorArray::Freeze(list, lines);

    struct Row {
        IZorArray* lines;
        const char16_t* body;
        const std::string& expected;
    };
    // The empty body and the line that is no text are traced.
    ZorTraceCapture capture;
    // Counts connections so that each row checks the request its own script received.
    size_t connection = 0;
    for (const Row& row : {Row{nullptr, u"abc", plain}, Row{lines.Get(), u"", withLines}}) {
        ZorNetHttpRequest request = Connected();
        CZorPtr<IZorNetStreamI> reply;
        ASSERT_FALSE(request.connection->Post(u"/p", row.lines, row.body, reply));
        char bytes[8] = {};
        uint64_t count = 0;
        // Reads up to 8 bytes; the two-byte body "ok" must come in one read.
        ASSERT_FALSE(reply->Read(bytes, sizeof bytes, count));
        EXPECT_EQ(std::string(bytes, count), "ok");
        EXPECT_EQ(Server().Request(connection++), row.expected);
    }
    EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(NetHttpClient, ChunkedPostSendsChunksAndTheLastChunkThenChecksTheStatusLine)
{
    // 1A is hexadecimal for 26, the length of kLetters, sent as a single chunk.
    const std::string expected = "POST /p HTTP/1.1\r\nConnection: Keep-Alive\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\n" +
                                 kLetters + "\r\n0\r\n\r\n";
    // The second script waits only for the last chunk, then answers with a status line that has no
    // code, which EndPost must reject.
    Serve({HttpScript().Await(expected).Send("HTTP/1.1 200 OK\r\nX-A: 1\r\n\r\n"),
           HttpScript().Await("0\r\n\r\n").Send("HTTP/1.1\r\n\r\n")});
    struct Row {
        uint64_t error;
    };
    size_t connection = 0;
    for (const Row& row : {Row{0}, Row{ZorScErrConnectionReset}}) {
        ZorNetHttpRequest request = Connected();
        CZorPtr<IZorNetStreamO> chunks;
        ASSERT_FALSE(request.connection->BeginChunkedPost(u"/p", chunks));
        ASSERT_FALSE(chunks->Write(kLetters.data(), kLetters.size()));
        // A write of zero bytes must add no chunk. A size-0 chunk would end the body early, and
        // expected shows none.
        ASSERT_FALSE(chunks->Write("unsent", 0));
        // EndPost sends the last chunk and then checks the status line of the reply.
        const CZorPtr<IZorRc> rc = request.connection->EndPost();
        if (row.error == 0) {
            EXPECT_FALSE(rc);
            EXPECT_EQ(Server().Request(connection), expected);
        } else {
            const auto fields = FieldsOf(rc);
            EXPECT_EQ(fields.error, row.error);
            EXPECT_EQ(fields.ext, 0u);
        }
        ++connection;
    }
}

TEST_F(NetHttpClient, BodyReadsFillTheirSizeUntilTheBodyEnds)
{
    struct Row {
        size_t size;
        std::vector<uint64_t> reads;
    };
    // Each read fills the whole 16384-byte buffer while body remains: 16384 + 16384 + 7232 =
    // 40000. Reads past the end keep returning 0.
    const std::vector<Row> rows = {
        {40000, {16384, 16384, 7232, 0}},
        {32768, {16384, 16384, 0, 0}},
        {5, {5, 0}},
        {0, {0, 0}},
    };
    std::vector<HttpScript> scripts;
    for (const Row& row : rows)
        scripts.push_back(HttpScript().AwaitHead().Send(ByLength(Pattern(row.size))));
    Serve(std::move(scripts));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        ZorNetHttpRequest request = Connected();
        CZorPtr<IZorNetStreamI> reply;
        ASSERT_FALSE(request.connection->Get(u"/p", reply));
        std::string body;
        for (const uint64_t expected : row.reads) {
            std::string piece(16384, '\0');
            // Starts at 99 so a read that leaves count untouched cannot pass as a read of 0.
            uint64_t count = 99;
            ASSERT_FALSE(reply->Read(piece.data(), piece.size(), count));
            EXPECT_EQ(count, expected);
            // Only the first count bytes of the piece belong to the body.
            body.append(piece, 0, count);
        }
        EXPECT_EQ(body, Pattern(row.size));
    }
}

// One reply and what ZorNetHttpGetBody makes of it: the body, or the
// innermost failure.
struct ReplyRow {
    const char* name;
    HttpScript script;
    std::string body;  // expected when error is 0
    uint64_t error = 0;
    uint64_t ext = 0;
    // ext is a lower bound; for a reset, body only a prefix of what arrives.
    bool atLeast = false;
    // A per-row request time-out; the silence rows use the short one.
    int64_t timeout = kTimeOut;
    // 0 is the default used by rows that set no cap.
    uint64_t cap = 0;
};

std::vector<ReplyRow> ReplyRows()
{
    const std::string html = "<html><body>Not Found</body></html>";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    // 1a is 26, the kLetters chunk, which carries an extension; a trailer line follows the last
    // chunk.
    const std::string chunks = "5\r\nhello\r\n1a;name=value\r\n" + kLetters + "\r\n0\r\nX-Trailer: t\r\n\r\n";
    // A head line of 70,000 bytes with no line end.
    const std::string longLine = "HTTP/1.1 200 OK\r\nX-Long: " + std::string(70000, 'x');
    const std::string big = Pattern(40000);
    const auto send = [](const std::string& bytes) { return HttpScript().AwaitHead().Send(bytes); };
    constexpr uint64_t kReset = ZorScErrConnectionReset;
    // A reset throws away what the client has not read: the head must be in
    // before it comes.
    constexpr std::chrono::milliseconds kSettle(100);
    // 4e20 is 20000, so the two chunks carry the halves of big. "Content-Length:5" without a blank
    // is not taken as a length, so all 11 bytes up to the close come through. The 61,000-byte head
    // line passes, while the 70,000-byte one fails as bad data.
    return {
        {"404 with an HTML body",
         send("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(html.size()) +
              "\r\n\r\n" + html),
         html},
        {"length in lower case", send(Ok("content-length: 5\r\n", "hello")), "hello"},
        {"empty body", send(ByLength("")), ""},
        {"40000 bytes by length", send(ByLength(big)), big},
        {"length without a blank runs to the close", send(Ok("Content-Length:5\r\n", "hello world")).Close(),
         "hello world"},
        {"chunks with an extension and a trailer", send(Ok(chunked, chunks)), "hello" + kLetters},
        {"chunks across reads", send(Ok(chunked, "4e20\r\n" + big.substr(0, 20000) + "\r\n4e20\r\n" +
                                                    big.substr(20000) + "\r\n0\r\n\r\n")),
         big},
        {"bare LF head", send("HTTP/1.1 200 OK\nContent-Length: 5\n\nhello"), "hello"},
        {"a later length decides", send(Ok(chunked + "Content-Length: 3\r\n", "abc")), "abc"},
        {"a later chunking decides", send(Ok("Content-Length: 3\r\n" + chunked, "5\r\nhello\r\n0\r\n\r\n")), "hello"},
        {"trickled chunked reply", HttpScript().AwaitHead().Trickle(Ok(chunked, chunks)), "hello" + kLetters},
        {"until the close", send("HTTP/1.0 200 OK\r\n\r\nuntil close").Close(), "until close"},
        {"until a silence", send("HTTP/1.0 200 OK\r\n\r\nuntil silence"), "until silence", 0, 0, false, kClientShortTimeOut},
        {"until a reset", send("HTTP/1.0 200 OK\r\n\r\nuntil reset").Pause(kSettle).Reset(), "until reset", 0, 0, true},
        {"closed in mid-body", send(Ok("Content-Length: 10\r\n", "hello")).Close(), "", kReset, 0},
        {"reset in mid-chunk", send(Ok(chunked, "a\r\nhello")).Reset(), "", kReset, 10054},
        {"silent server", HttpScript().AwaitHead(), "", kReset, 0, false, kClientShortTimeOut},
        {"head line of 61,000 bytes",
         send(Ok("X-Long: " + std::string(61000, 'x') + "\r\nContent-Length: 5\r\n", "hello")), "hello"},
        {"head line of 70,000 bytes", send(longLine), "", ZorErrBadData, 61440, true},
        {"saturated chunk size ends at the close", send(Ok(chunked, "FFFFFFFFFF\r\nabc")).Close(), "", kReset, 0},
        {"saturated chunk size ends at the cap", send(Ok(chunked, "FFFFFFFFFF\r\n" + big)), "", ZorErrBadData, 16384,
         false, kTimeOut, 1024},
        {"body above the cap", send(ByLength(Pattern(5000))), "", ZorErrBadData, 5000, false, kTimeOut, 4096},
        {"body at the cap", send(ByLength(Pattern(4096))), Pattern(4096), 0, 0, false, kTimeOut, 4096},
    };
}

TEST_F(NetHttpClient, GetBodyFollowsTheFramingOfTheReply)
{
    // Malformed chunk framing is traced and read on.
    ZorTraceCapture capture;
    std::vector<ReplyRow> rows = ReplyRows();
    for (const ReplyRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own server, so one reply's close or reset cannot affect the next.
        HttpTestServer server({row.script});
        ZorNetHttpRequest request = Request(row.timeout);
        request.bodyCap = row.cap;
        const std::string host = "127.0.0.1:" + std::to_string(server.Port());
        ASSERT_FALSE(ZorNetHttpConnect(request, Utf16(host).c_str()));
        CZorPtr<IZorBuffer> body;
        const CZorPtr<IZorRc> rc = ZorNetHttpGetBody(request, u"/p", body);
        if (row.error == 0) {
            // Prints the failure's text if a row meant to succeed fails.
            ASSERT_FALSE(rc) << zor::platform::Utf16ToUtf8(ZorRcText(rc.Get()));
            ASSERT_TRUE(body);
            // After a reset the client may lose bytes it has not read, so the body only has to be
            // a prefix of what was sent.
            if (row.atLeast)
                EXPECT_EQ(row.body.substr(0, body->GetSize()), TextOf(body));
            else
                EXPECT_EQ(TextOf(body), row.body);
            continue;
        }
        // A failed GET hands back no body.
        EXPECT_FALSE(body);
        const auto fields = InnerFieldsOf(rc);
        EXPECT_EQ(fields.error, row.error);
        if (row.atLeast)
            EXPECT_GE(fields.ext, row.ext);
        else
            EXPECT_EQ(fields.ext, row.ext);
    }
    // At least the malformed chunk framing must have been traced.
    EXPECT_GT(capture.Count(), 0u);
}

TEST_F(NetHttpClient, ASilentServerFailsTheGetAfterTheRequestTimeOut)
{
    Serve({HttpScript().AwaitHead()});
    ZorNetHttpRequest request = Connected(kClientShortTimeOut);
    CZorPtr<IZorBuffer> body;
    const Clock::time_point start = Clock::now();
    // A time-out surfaces as a connection reset with ext 0.
    const auto fields = InnerFieldsOf(ZorNetHttpGetBody(request, u"/p", body));
    const double waited = MillisecondsSince(start);
    EXPECT_EQ(fields.error, ZorScErrConnectionReset);
    EXPECT_EQ(fields.ext, 0u);
    // The wait must come from the 200 ms time-out, not return at once or hang until kTimeOut.
    EXPECT_GE(waited, 150.0);
    EXPECT_LT(waited, 3000.0);
}

TEST_F(NetHttpClient, TheRequestsBreakFlagStopsAWaitingGet)
{
    Serve({HttpScript().AwaitHead()});
    ZorNetHttpRequest request = Request();
    request.breakFlag = ZorNew<CZorBreakFlag1>();
    ASSERT_FALSE(ZorNetHttpConnect(request, Utf16(ServerHost()).c_str()));
    // The flag is captured by value, so the thread holds its own reference while it sleeps 50 ms
    // and then sets it.
    std::thread setter([flag = request.breakFlag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag->Set();
    });
    CZorPtr<IZorBuffer> body;
    const Clock::time_point start = Clock::now();
    const auto fields = InnerFieldsOf(ZorNetHttpGetBody(request, u"/p", body));
    const double waited = MillisecondsSince(start);
    // Joined before the checks, so the thread has ended whatever the outcome.
    setter.join();
    EXPECT_EQ(fields.error, ZorErrCancelled);
    // Well under the 5-second kTimeOut, so the cancel came from the flag, not from the time-out.
    EXPECT_LT(waited, 3000.0);
}

} // namespace
