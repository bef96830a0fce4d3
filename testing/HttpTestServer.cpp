/*
 * Implements the loopback HTTP test server. The HttpScript builders only append steps; Impl does
 * all the work on one thread. Run accepts connections one after another and numbers them from 0,
 * Serve picks the script for that number, and Play walks its steps over a non-blocking socket.
 * Every wait goes through Wait, so the stop signal breaks it. Received bytes are appended, under
 * the mutex, to that connection's record, which ConnectionCount and Request read from the test's
 * thread. The destructor sets the stop flag, writes to the wake pipe and joins the thread.
 */
#include "testing/HttpTestServer.h"
#include "testing/LoopbackSockets.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zor_test {

// Each builder appends one step and returns the script, so calls chain; the fields a kind does not
// use stay empty or zero.
HttpScript& HttpScript::Await(std::string text)
{
    steps_.push_back({Step::Kind::Await, std::move(text), {}, {}});
    return *this;
}

HttpScript& HttpScript::Send(std::string bytes)
{
    steps_.push_back({Step::Kind::Send, std::move(bytes), {}, {}});
    return *this;
}

HttpScript& HttpScript::Trickle(std::string bytes, std::chrono::milliseconds gap)
{
    steps_.push_back({Step::Kind::Trickle, std::move(bytes), gap, {}});
    return *this;
}

HttpScript& HttpScript::Hold(std::shared_future<void> release)
{
    steps_.push_back({Step::Kind::Hold, {}, {}, std::move(release)});
    return *this;
}

HttpScript& HttpScript::Pause(std::chrono::milliseconds time)
{
    steps_.push_back({Step::Kind::Pause, {}, time, {}});
    return *this;
}

HttpScript& HttpScript::Close()
{
    steps_.push_back({Step::Kind::Close, {}, {}, {}});
    return *this;
}

HttpScript& HttpScript::Reset()
{
    steps_.push_back({Step::Kind::Reset, {}, {}, {}});
    return *this;
}

namespace {

using Descriptor = zor_test::Socket;

// Listen throws through this from the constructor before the thread is created, so a failure
// leaves no thread to join.
void Fail(const char* what) { throw std::runtime_error(std::string("HttpTestServer: ") + what); }

} // namespace

struct HttpTestServer::Impl {
    // What waiting on a connection saw.
    enum class Event { Ready, Stopped, Gone };

    std::vector<HttpScript> scripts;
    bool cycle = false;
    Descriptor listener;
    Descriptor wakeRead;
    Descriptor wakeWrite;
    std::uint16_t port = 0;
    // Set only by the destructor, and checked both before and after each poll.
    std::atomic<bool> stopping{false};

    // Guards requests, which the server thread appends to while the test thread reads it.
    mutable std::mutex lock;
    std::vector<std::string> requests;

    std::thread thread;

    void Listen()
    {
        // Every descriptor here is non-blocking, so no call can block past a stop; all waiting is
        // done in Wait.
        listener = Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (listener.fd() < 0)
            Fail("socket");
        // The zeroed address carries port 0, so the system picks a free port, which getsockname
        // then reports.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            Fail("bind");
        socklen_t size = sizeof address;
        if (::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            Fail("getsockname");
        port = ntohs(address.sin_port);
        if (::listen(listener.fd(), 16) != 0)
            Fail("listen");
        // Writing one byte into this pipe wakes any poll in Wait. The byte is never read, so once
        // the server stops, every later Wait returns Stopped at once.
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
            Fail("pipe");
        wakeRead = Descriptor(pipeFds[0]);
        wakeWrite = Descriptor(pipeFds[1]);
    }

    // Waits until fd shows events, the server stops, or timeout passes (then
    // Ready with nothing to do; -1 waits without limit).
    Event Wait(int fd, short events, int timeoutMs = -1)
    {
        for (;;) {
            if (stopping.load())
                return Event::Stopped;
            // The wake pipe is polled beside fd. Activity on it, a poll error or the stop flag
            // means Stopped. A timeout (count 0) returns Ready with no event on fd.
            pollfd entries[2] = {{fd, events, 0}, {wakeRead.fd(), POLLIN, 0}};
            const int count = ::poll(entries, 2, timeoutMs);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 || entries[1].revents != 0 || stopping.load())
                return Event::Stopped;
            return Event::Ready;
        }
    }

    // False when the server stops meanwhile.
    bool Sleep(std::chrono::milliseconds time)
    {
        // Polls the wake pipe itself with a timeout. The pipe only becomes readable on stop, so a
        // full sleep ends as Ready and a stop ends as Stopped.
        return Wait(wakeRead.fd(), POLLIN, static_cast<int>(time.count())) == Event::Ready;
    }

    void Record(std::size_t index, const char* bytes, std::size_t size)
    {
        const std::lock_guard<std::mutex> guard(lock);
        requests[index].append(bytes, size);
    }

    // Takes whatever has arrived; Gone once the client closed or reset.
    Event ReceiveSome(int fd, std::size_t index, std::string& received, bool wait)
    {
        if (wait) {
            if (const Event event = Wait(fd, POLLIN); event != Event::Ready)
                return event;
        }
        char buffer[65536];
        // Drains the socket until it would block, which gives Ready. A recv of 0 (client closed)
        // or an error (reset) gives Gone. Each chunk is recorded at once, so Request also sees
        // partial requests.
        for (;;) {
            const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count > 0) {
                received.append(buffer, static_cast<std::size_t>(count));
                Record(index, buffer, static_cast<std::size_t>(count));
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return Event::Ready;
            return Event::Gone;
        }
    }

    Event SendAll(int fd, const char* bytes, std::size_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL makes a send to a closed peer fail with an error, ending as Gone,
            // instead of raising SIGPIPE.
            const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
            if (sent > 0) {
                bytes += sent;
                size -= static_cast<std::size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            // A full send buffer waits for room rather than failing, so large replies go out
            // whole.
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (const Event event = Wait(fd, POLLOUT); event != Event::Ready)
                    return event;
                continue;
            }
            return Event::Gone;
        }
        return Event::Ready;
    }

    // Plays a script; false when the connection ended within it.
    bool Play(int fd, std::size_t index, const HttpScript& script)
    {
        std::string received;
        std::size_t matched = 0;
        for (const HttpScript::Step& step : script.Steps()) {
            using Kind = HttpScript::Step::Kind;
            switch (step.kind) {
            case Kind::Await:
                for (;;) {
                    // The search starts at the end of the last match, so awaits consume text in
                    // order. With two AwaitHead steps, a first head ending at offset 24 starts the
                    // second search at 24, so the second step needs a second head.
                    if (const std::size_t at = received.find(step.bytes, matched); at != std::string::npos) {
                        matched = at + step.bytes.size();
                        break;
                    }
                    if (ReceiveSome(fd, index, received, true) != Event::Ready)
                        return false;
                }
                break;
            case Kind::Send:
                if (SendAll(fd, step.bytes.data(), step.bytes.size()) != Event::Ready)
                    return false;
                break;
            case Kind::Trickle:
                // Each byte is its own send followed by a sleep; TCP_NODELAY, set in Serve, keeps
                // the stack from holding small writes back to coalesce them.
                for (const char byte : step.bytes) {
                    if (SendAll(fd, &byte, 1) != Event::Ready)
                        return false;
                    if (!Sleep(step.wait))
                        return false;
                }
                break;
            case Kind::Pause:
                if (!Sleep(step.wait))
                    return false;
                break;
            case Kind::Hold:
                // The future is polled every 5 ms instead of waited on, so a stop still ends the
                // hold.
                while (step.release.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                    if (!Sleep(std::chrono::milliseconds(5)))
                        return false;
                }
                break;
            case Kind::Close:
                // Unread bytes would turn the close into a reset.
                (void)ReceiveSome(fd, index, received, false);
                ::shutdown(fd, SHUT_WR);
                return false;
            case Kind::Reset: {
                // Linger on with a zero timeout makes the later close of the descriptor reset the
                // connection instead of closing it in order.
                const linger abort{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                return false;
            }
            }
        }
        return true;
    }

    void Serve(Descriptor connection, std::size_t index)
    {
        const int fd = connection.fd();
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // With two scripts and cycle, connection 5 plays scripts[1]. Without cycle it has no
        // script, plays nothing and Serve returns at once.
        const HttpScript* script = nullptr;
        if (index < scripts.size())
            script = &scripts[index];
        else if (cycle && !scripts.empty())
            script = &scripts[index % scripts.size()];
        std::string received;
        // A script that ran to its end leaves the connection open, recording what arrives until
        // the client leaves or the server stops.
        if (script && Play(fd, index, *script)) {
            while (ReceiveSome(fd, index, received, true) == Event::Ready) {
            }
        }
    }

    void Run()
    {
        for (std::size_t index = 0;; ++index) {
            Descriptor connection;
            // accept4 can still fail after the listener polled readable, so this loops until it
            // gets a descriptor.
            while (connection.fd() < 0) {
                if (Wait(listener.fd(), POLLIN) != Event::Ready)
                    return;
                connection = Descriptor(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            }
            {
                // The record is added before Serve, so Record's index is always in range and
                // ConnectionCount counts accepted connections, not finished ones.
                const std::lock_guard<std::mutex> guard(lock);
                requests.emplace_back();
            }
            // Connections are served one at a time: the next is accepted only after this Serve
            // returns, so later clients wait in the listen backlog.
            Serve(std::move(connection), index);
        }
    }
};

HttpTestServer::HttpTestServer(std::vector<HttpScript> scripts, bool cycle) : impl_(std::make_unique<Impl>())
{
    impl_->scripts = std::move(scripts);
    impl_->cycle = cycle;
    impl_->Listen();
    // Scripts and cycle are set before the thread starts and never changed after, so the thread
    // reads them without the lock. The raw Impl pointer stays valid because the destructor joins
    // before impl_ is freed.
    impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

HttpTestServer::~HttpTestServer()
{
    // The flag is set before the wake byte is written, so a poll woken by the byte finds it set.
    impl_->stopping.store(true);
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(impl_->wakeWrite.fd(), &wake, 1);
    impl_->thread.join();
}

std::uint16_t HttpTestServer::Port() const { return impl_->port; }

std::size_t HttpTestServer::ConnectionCount() const
{
    const std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->requests.size();
}

std::string HttpTestServer::Request(std::size_t connection) const
{
    const std::lock_guard<std::mutex> guard(impl_->lock);
    // The record is copied under the lock, since the thread may still be appending to it; an index
    // not yet accepted gives an empty string.
    return connection < impl_->requests.size() ? impl_->requests[connection] : std::string();
}

} // namespace zor_test
