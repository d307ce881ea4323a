#pragma once
// One connected TCP socket as a session sees it. Its socket probes a quiet peer (see
// keep_alive.h), so that a peer that vanished without a word ends like a lost connection.
//
// Threads: the socket object is only ever touched on the thread that runs its I/O
// service (the server's or the client's I/O thread). Operations of other threads are
// posted there, through the executor taken when the connection was built, so reads,
// writes, closes and a takeover's socket swap never race.
// write(), close(), closeRequested() and receive() may be called from any thread;
// receive() blocks and must not be called on the I/O thread. Completion handlers keep the
// connection alive.
// Ownership: held by its session through a shared pointer; owns the socket.

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread_time.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

namespace velk::net::tcp {

class Connection : public boost::enable_shared_from_this<Connection>, private boost::noncopyable {
  public:
    using Socket = boost::asio::ip::tcp::socket;
    using Endpoint = boost::asio::ip::tcp::endpoint;

    // Reads the remote endpoint now; a socket that is no longer connected raises
    // boost::system::system_error ("remote_endpoint"). Call on the I/O thread or before
    // it runs.
    explicit Connection(Socket socket);

    // The peer's endpoint when the connection was made; a takeover keeps it.
    const Endpoint& remoteEndpoint() const { return remote_; }

    // How long a close waits for the writes before it to leave, for a peer that does not
    // read them.
    static constexpr std::chrono::seconds DrainLimit{1};

    // Queues the bytes behind earlier writes and returns at once; writes never
    // interleave. A failed write logs "error sending!", and so does a write after close().
    void write(std::string bytes);

    // Ends the connection on our side, once: the writes queued before the call leave
    // first (for at most DrainLimit), then the socket is shut down and closed. A pending
    // read then fails with operation_aborted, which the reader tells apart from the
    // peer's end of stream; a thread in awaitReplacement() is woken at once. Returns at
    // once.
    void close();
    // Whether close() was called: the connection ended on our side, nobody comes back
    // for it.
    bool closeRequested() const { return closeRequested_; }

    // Blocks until up to `size` bytes arrived in `buffer`, or the read failed (the
    // graceful end of stream is boost::asio::error::eof). Not on the I/O thread.
    std::size_t receive(char* buffer, std::size_t size, boost::system::error_code& error);

    // Starts one read; `handler(error, count)` runs on the I/O thread.
    template <class Handler>
    void asyncReceive(char* buffer, std::size_t size, Handler handler);

    // Closes the socket directly: only on the I/O thread, or while no thread runs the
    // I/O service.
    void closeSocket();

    // Takeover by a new socket of the same I/O service from the same address (I/O
    // thread). The old socket is closed, the endpoint kept, and a thread in
    // awaitReplacement() woken.
    void replaceSocket(Socket socket);
    // Forgets an earlier replacement before the session is served again.
    void clearReplaced();
    // Blocks until a replacement arrived, `giveUp()` turns true on a wake(), or the
    // deadline passed.
    template <class GiveUp>
    void awaitReplacement(const boost::system_time& deadline, GiveUp giveUp);
    // Wakes awaitReplacement() to look at its give-up condition.
    void wake();
    bool replaced();

  private:
    void writeNext();
    void written(const boost::system::error_code& error);
    // The I/O thread's part of close().
    void drainThenClose();
    void shutDownAndClose();

    Socket socket_;  // I/O thread only
    // Where work on the socket is posted. A copy of the socket's own: reading that one
    // on another thread would race with the move of a takeover.
    const Socket::executor_type executor_;
    const Endpoint remote_;
    std::deque<std::string> outgoing_;  // I/O thread only; the front is being written

    std::atomic<bool> closeRequested_{false};
    bool draining_ = false;  // close() reached the I/O thread; I/O thread only
    boost::asio::steady_timer drainTimer_{executor_};  // I/O thread only

    boost::mutex replacementMutex_;  // after the session mutex in the lock order
    boost::condition_variable replacementArrived_;
    bool replaced_ = false;
};

template <class Handler>
void Connection::asyncReceive(char* buffer, std::size_t size, Handler handler) {
    auto self = shared_from_this();
    boost::asio::post(executor_, [self, buffer, size, handler]() mutable {
        self->socket_.async_read_some(boost::asio::buffer(buffer, size), std::move(handler));
    });
}

template <class GiveUp>
void Connection::awaitReplacement(const boost::system_time& deadline, GiveUp giveUp) {
    boost::unique_lock<boost::mutex> lock(replacementMutex_);
    replacementArrived_.timed_wait(lock, deadline, [&] { return replaced_ || giveUp(); });
}

}  // namespace velk::net::tcp
