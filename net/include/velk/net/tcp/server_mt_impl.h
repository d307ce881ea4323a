#pragma once
// A TCP server with a fixed pool of workers. The server's own thread accepts
// connections; each accepted connection becomes a session (a clone of the prototype)
// that waits in a queue until a worker serves it. A session whose connection failed
// abnormally can be taken over, within `reconnectWait`, by a new connection from the
// same address: the session goes on with the new socket instead of a new session. One
// closed on our side (its own close(), or the server's) ends without that wait.
//
// Threads: construct, open(), close() and destroy on one thread (the device's); open()
// returns at once, close() blocks until every thread of the server has ended. Accept
// completions and every socket operation run on the server's I/O thread; session
// callbacks run on the workers.
// Lock order: the waiting-set mutex, then a session mutex, then a connection's
// replacement mutex.
// Ownership: the server owns its workers, queue and acceptor, and shares its sessions
// with whoever else holds them. A closed server cannot be opened again.

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/thread/mutex.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "velk/core/memory/blocking_queue.h"
#include "velk/core/thread.h"
#include "velk/net/tcp/session.h"
#include "velk/net/tcp/worker.h"

namespace velk::net::tcp {

class ServerMTImpl : public core::Thread {
  public:
    // `reconnectWait`: seconds a lost session waits for a takeover; 0 disables takeover.
    // `port` 0 lets the system pick one (see localPort()).
    ServerMTImpl(std::uint16_t port, std::uint32_t reconnectWait, std::uint32_t workerCount,
                 Session::Pointer prototype);
    ~ServerMTImpl();

    // Listens on 0.0.0.0 and starts the workers and the I/O thread; does nothing when
    // open. Raises velk::core::Exception("Could not open tcp server: " + cause); when a
    // thread failed to start, the server is closed by then, with every thread joined.
    void open();
    // Stops accepting, ends every session being served and every thread; does nothing
    // when not open.
    void close();

    // The port listened on while open, else 0.
    std::uint16_t localPort() const { return boundPort_; }

    // For the workers: whether close() has begun, and the takeover of a lost session.
    bool isClosing() const { return closing_; }
    bool takeoverEnabled() const { return reconnectWait_ != 0; }
    // Reports ConnectionLost to the session, then blocks until a new connection from its
    // address took it over (true), the wait ran out, the connection was closed on our
    // side or the server is closing (false). A connection closed on our side before the
    // loss is not waited for at all.
    bool awaitTakeover(const Session::Pointer& session, Connection& connection);

  protected:
    void run() override;

  private:
    using Socket = Session::Socket;
    class WaitingEntry;

    void stopAccepting();
    // What close() does once no accept can come any more: ends the sessions, the workers
    // and the I/O thread and releases the acceptor.
    void shutDown();
    void startAccept();
    void accepted(const boost::system::error_code& error, Socket socket);
    bool handOver(Socket& socket);
    template <class Work>
    void runOnIoThread(Work work);

    const std::uint16_t port_;
    const std::uint32_t reconnectWait_;
    const Session::Pointer prototype_;

    // Declared first so that it outlives every socket bound to it.
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    Worker::Queue queue_;
    std::vector<std::unique_ptr<Worker>> workers_;

    boost::mutex waitingMutex_;
    std::set<Session::Pointer> waiting_;  // sessions in a takeover wait

    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;  // null while not open
    boost::asio::steady_timer acceptRetry_{io_};
    std::atomic<bool> closing_{false};
    std::atomic<std::uint16_t> boundPort_{0};
    bool closed_ = false;
};

}  // namespace velk::net::tcp
