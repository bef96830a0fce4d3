// A loopback HTTP peer for tests and benchmarks: plain POSIX sockets on a
// thread of its own, listening at 127.0.0.1 on a port the system picks. It
// takes one connection after another, plays that connection's script
// (awaiting request bytes, sending scripted replies, closing or resetting)
// and records the raw bytes every connection sent. It shares no code with the
// program's own socket layer, so it can judge it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace zor_test {

// What the server does on one connection, step by step. A script that does
// not end in Close or Reset keeps the connection open, silent, until the
// client closes it or the server stops, recording what arrives.
class HttpScript {
public:
    struct Step {
        enum class Kind { Await, Send, Trickle, Pause, Hold, Close, Reset };
        Kind kind;
        std::string bytes;
        // After each trickled byte, or the length of a pause.
        std::chrono::milliseconds wait{0};
        std::shared_future<void> release;
    };

    // Receives until text arrives behind whatever the previous await matched.
    HttpScript& Await(std::string text);
    // The end of a request head.
    HttpScript& AwaitHead() { return Await("\r\n\r\n"); }
    HttpScript& Send(std::string bytes);
    // One byte per send, with a pause between.
    HttpScript& Trickle(std::string bytes, std::chrono::milliseconds gap = std::chrono::milliseconds(1));
    // Does nothing for a while, so that the client can take what was sent
    // before the next step (a reset throws away what it has not read).
    HttpScript& Pause(std::chrono::milliseconds time);
    // Does nothing until the test releases it, so that the test can look at
    // the client while a reply is outstanding, however slow the machine.
    HttpScript& Hold(std::shared_future<void> release);
    // An orderly close, after taking what the client sent.
    HttpScript& Close();
    // A close that resets the connection (linger 0).
    HttpScript& Reset();

    const std::vector<Step>& Steps() const { return steps_; }

private:
    std::vector<Step> steps_;
};

class HttpTestServer {
public:
    // Connection i plays scripts[i]; with cycle, scripts[i % count] for ever.
    // Connections without a script are closed at once. Throws
    // std::runtime_error when it cannot listen.
    explicit HttpTestServer(std::vector<HttpScript> scripts, bool cycle = false);
    // Stops the thread, closing whatever is open, and joins it.
    ~HttpTestServer();

    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::uint16_t Port() const;
    // Connections accepted so far.
    std::size_t ConnectionCount() const;
    // The bytes connection i has sent so far; empty for one not yet accepted.
    std::string Request(std::size_t connection) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace zor_test
