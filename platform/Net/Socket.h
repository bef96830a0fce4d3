// The socket calls of IPv4 TCP connections. Every function that can fail
// answers 0 or the extended error (ErrorNumbers.h) and retries calls that a
// signal interrupted.
#pragma once

#include "platform/Net/Ipv4Address.h"

#include <cstddef>
#include <cstdint>

namespace zor::platform {

inline constexpr int kInvalidSocket = -1;

// What accepting on a descriptor that is closed, or no socket, answers.
inline constexpr std::uint64_t kErrNotSocket = 10038;

// A blocking TCP socket over IPv4 that is not inherited by started programs;
// kInvalidSocket on failure.
std::uint64_t OpenTcpSocket(int& socket);

std::uint64_t SetSocketNonBlocking(int socket);

// Linger on with 0 seconds: closing the socket resets the connection instead
// of closing it gracefully.
std::uint64_t SetSocketResetOnClose(int socket);

std::uint64_t BindSocket(int socket, const Ipv4Record& local);

// Listens with the system's largest backlog.
std::uint64_t ListenSocket(int socket);

// Takes one waiting connection: its socket, blocking and not inherited by
// started programs, and the peer's record. kErrWouldBlock when none waits on
// a non-blocking socket, kErrNotSocket when listening is no open socket. A
// connection that was aborted while it waited is skipped.
std::uint64_t AcceptSocket(int listening, int& accepted, Ipv4Record& peer);

// 0 when connected at once, kErrInProgress while a non-blocking connect is
// under way, else the error.
std::uint64_t ConnectSocket(int socket, const Ipv4Record& remote);

// Move up to size bytes and never raise SIGPIPE. kErrWouldBlock when nothing
// can move now. A receive of 0 bytes from a non-empty size means the peer
// closed the connection. A send to a connection that is already gone answers
// kErrConnectionReset: it was reset, or the socket had been shut down.
std::uint64_t SendSome(int socket, const void* data, std::size_t size, std::size_t& moved);
std::uint64_t ReceiveSome(int socket, void* buffer, std::size_t size, std::size_t& moved);

// Both directions; the system's result (0, or -1 on failure).
int ShutdownSocket(int socket);

// Never retried: the descriptor is gone even when a signal interrupted it.
void CloseSocket(int socket);

} // namespace zor::platform
