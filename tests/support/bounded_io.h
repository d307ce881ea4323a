#pragma once
// One read, receive or accept of a socket that only the test drives, bounded in time: the
// operation runs asynchronously on the socket's own io_context, which the calling thread
// runs until the operation ends or the time is up. At the deadline the operation is
// cancelled and its handler still runs, so nothing that arrived meanwhile is lost and no
// handler outlives the call. Waiting for readiness instead (poll, or Asio's wait_read) is
// not portable: Windows sockets cannot wait for a listening socket's readiness that way.
//
// Threads: the caller's; nothing else may run the socket's io_context meanwhile.

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>

namespace bounded_io {

// Starts the operation with `start(handler)`, where the handler takes the operation's
// outcome, and runs `io` until it ended or `timeout` passed; then cancels what is left
// with `cancel()`. True when the operation ended by itself (successfully or not).
template <class Start, class Cancel>
bool runWithin(boost::asio::io_context& io, std::chrono::milliseconds timeout, Start start,
               Cancel cancel) {
    bool ended = false;
    bool aborted = false;
    io.restart();
    start([&](const boost::system::error_code& error) {
        ended = true;
        aborted = error == boost::asio::error::operation_aborted;
    });
    io.run_for(std::max(timeout, std::chrono::milliseconds(0)));
    if (!ended) {
        cancel();
        io.restart();
        io.run();  // the handler, with the outcome the cancellation left
    }
    return !aborted;
}

template <class Socket>
boost::asio::io_context& contextOf(Socket& socket) {
    return static_cast<boost::asio::io_context&>(socket.get_executor().context());
}

// runWithin for a transfer of `socket` that `start(handler)` begins, its handler taking an
// error and a byte count, which land in `error` and `count`.
template <class Socket, class Start>
bool transferWithin(Socket& socket, std::chrono::milliseconds timeout, Start start,
                    boost::system::error_code& error, std::size_t& count) {
    return runWithin(
        contextOf(socket), timeout,
        [&](auto done) {
            start([&, done](const boost::system::error_code& e, std::size_t n) {
                error = e;
                count = n;
                done(e);
            });
        },
        [&] { socket.cancel(); });
}

// Reads what a stream socket has or receives within `timeout`, as read_some would: the
// byte count, with `error` set when the stream ended or failed. Nothing when nothing came.
template <class Socket>
std::optional<std::size_t> readSome(Socket& socket, boost::asio::mutable_buffer buffer,
                                    std::chrono::milliseconds timeout,
                                    boost::system::error_code& error) {
    // What the socket holds already is taken at once: after a read that ended the stream
    // or failed, Asio's reactor on Linux waits for the next readiness event before it
    // tries again, and a closed stream raises none.
    socket.non_blocking(true);
    std::size_t count = socket.read_some(buffer, error);
    socket.non_blocking(false);  // the peer's own writes block as they did
    if (error != boost::asio::error::would_block) return count;
    error = {};
    const bool ended = transferWithin(
        socket, timeout, [&](auto handler) { socket.async_read_some(buffer, handler); }, error,
        count);
    if (!ended) return std::nullopt;
    return count;
}

// The next datagram of a UDP socket within `timeout`, its size; nothing when none came.
// A refusal that an earlier send of the socket drew (Windows reports the peer's "port
// unreachable" on the next receive) is not a datagram: the wait goes on.
inline std::optional<std::size_t> receive(boost::asio::ip::udp::socket& socket,
                                          boost::asio::mutable_buffer buffer,
                                          std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        std::size_t count = 0;
        boost::system::error_code error;
        const bool ended = transferWithin(
            socket, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
            [&](auto handler) { socket.async_receive(buffer, handler); }, error, count);
        if (!ended) return std::nullopt;
        if (!error) return count;
        const bool refusal = error == boost::asio::error::connection_refused ||
                             error == boost::asio::error::connection_reset;
        if (!refusal || Clock::now() >= deadline) return std::nullopt;
    }
}

// The next connection a listening socket accepts within `timeout`; nothing when none came.
inline std::optional<boost::asio::ip::tcp::socket> accept(boost::asio::ip::tcp::acceptor& acceptor,
                                                          std::chrono::milliseconds timeout) {
    boost::asio::ip::tcp::socket accepted(acceptor.get_executor());
    boost::system::error_code error;
    const bool ended = runWithin(
        contextOf(acceptor), timeout,
        [&](auto done) {
            acceptor.async_accept(accepted, [&, done](const boost::system::error_code& e) {
                error = e;
                done(e);
            });
        },
        [&] { acceptor.cancel(); });
    if (!ended || error) return std::nullopt;
    return std::optional<boost::asio::ip::tcp::socket>(std::move(accepted));
}

}  // namespace bounded_io
