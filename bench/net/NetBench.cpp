// The HTTP client's download rate over loopback: ZorNetHttpGetBody of a
// 16 MiB body from the test server, sent by Content-Length and as 16 KiB
// chunks, a fresh connection per download as the drivers make them. Each
// run prints its rate as MiB/s.
#include "network/HTTP/HttpClient.h"
#include "testing/HttpTestServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 16 MiB, or 16777216 bytes; the chunked reply splits it into exactly 1024 chunks of 16 KiB.
constexpr size_t kBodyBytes = 16u << 20;
constexpr size_t kChunkBytes = 16u << 10;

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "net_bench: %s\n", message.c_str());
    std::exit(1);
}

// The letters a to z repeat; only the size of what arrives is checked.
std::string Body()
{
    std::string body(kBodyBytes, '\0');
    for (size_t k = 0; k < body.size(); ++k)
        body[k] = static_cast<char>('a' + k % 26);
    return body;
}

std::string ByLength(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Each chunk is a hex size line, its bytes and a CRLF. 16384 bytes is written as 4000, and a
// zero-size chunk ends the body.
std::string Chunked(const std::string& body)
{
    std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[16];
    for (size_t at = 0; at < body.size(); at += kChunkBytes) {
        const size_t n = std::min(kChunkBytes, body.size() - at);
        std::snprintf(size, sizeof size, "%zX\r\n", n);
        reply += size;
        reply.append(body, at, n);
        reply += "\r\n";
    }
    return reply + "0\r\n\r\n";
}

// One test server serves every iteration with the same script: it waits for a request head, then
// sends the whole reply. Each iteration opens a new IPv4 connection, downloads the body, checks
// its size and releases the request.
void Download(benchmark::State& state, const std::string& reply)
{
    zor_test::HttpTestServer server({zor_test::HttpScript().AwaitHead().Send(reply)}, true);
    const std::u16string host = u"127.0.0.1:" + [&] {
        const std::string port = std::to_string(server.Port());
        return std::u16string(port.begin(), port.end());
    }();
    const std::string expected = Body();
    for (auto _ : state) {
        ZorNetHttpRequest request;
        if (ZorScGetIPv4Interface(request.sockets) || ZorNetHttpConnect(request, host.c_str()))
            Fail("no connection to the test server");
        CZorPtr<IZorBuffer> body;
        if (ZorNetHttpGetBody(request, u"/body", body))
            Fail("the download failed");
        if (body->GetSize() != expected.size())
            Fail("the body arrived with " + std::to_string(body->GetSize()) + " bytes");
        benchmark::DoNotOptimize(body->GetData());
        XZorNetHttpClient::ReleaseRequest(request);
    }
    // Iterations times 16 MiB over real time, set by UseRealTime below, so time spent waiting on
    // the socket counts.
    state.counters["MiB/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBodyBytes / (1 << 20),
                                                 benchmark::Counter::kIsRate);
}

void BM_GetBodyByLength(benchmark::State& state) { Download(state, ByLength(Body())); }
void BM_GetBodyChunked(benchmark::State& state) { Download(state, Chunked(Body())); }

BENCHMARK(BM_GetBodyByLength)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetBodyChunked)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Supplies main for this benchmark program.
BENCHMARK_MAIN();
