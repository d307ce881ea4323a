#pragma once
// The outgoing TCP link: connects a session to a remote host, feeds it what arrives,
// and when the connection breaks reconnects on its own until closed.
//
// Threads: connect() and close() are called on one caller thread (the device's), never
// on the client's own thread. connect() blocks until the first connection is up or has
// failed (at most 2 s); close() blocks until the client thread has ended. The client
// thread runs every socket operation and every session callback; between attempts and
// while connected it sleeps in its I/O service, it never polls. Attempts start at most
// five a second, 400 ms after a refusal or after a link that broke within a second. A session callback that
// throws is logged and ends its connection, as a broken one: the session sees
// Disconnected and the client reconnects.
// Ownership: the client owns its I/O service, thread and sockets and shares the session;
// the session's connection is attached while connected and released by close().

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "velk/core/thread.h"
#include "velk/net/tcp/session.h"

namespace velk::net::tcp {

class ClientImpl : public core::Thread {
  public:
    ClientImpl(std::string host, std::uint16_t port, Session::Pointer session);
    // Empty host, port 0.
    explicit ClientImpl(Session::Pointer session);
    ~ClientImpl();

    // Connects, reports Connected to the session and starts reading. Called once per
    // client, or again after close(): while the session is connected it returns at once,
    // and while the client is reconnecting it raises velk::core::Exception("the client is
    // running already; close it before connecting again"). A refusal, no answer within
    // 2 s, or a Connected callback that throws raises
    // velk::core::Exception("Could not connect to host: " + reason) and leaves the client
    // closed; a name that does not resolve raises boost::system::system_error.
    void connect();

    // Ends the connection and the client thread; a connected session sees one
    // Disconnected and no read error.
    void close();

  protected:
    void run() override;

  private:
    struct Attempt;
    enum class FirstConnect { Idle, Pending, Succeeded, Failed };
    using Milliseconds = std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;

    boost::asio::ip::tcp::endpoint resolve();
    void startAttempt();
    void reconnect();
    void attemptFailed(const std::string& reason, Milliseconds retryAfter);
    // The connection attached to the session is over: Disconnected, then attemptFailed().
    void disconnected(const std::string& reason, Milliseconds retryAfter);
    void connected(Session::Socket socket);
    void readNext(const boost::shared_ptr<Connection>& connection);
    void received(const boost::shared_ptr<Connection>& connection,
                  const boost::system::error_code& error, std::size_t count);
    void breakUp(Milliseconds retryAfter);
    bool settleFirstConnect(FirstConnect outcome, const std::string& reason);
    void stopThread();
    void releaseSockets();

    const std::uint16_t port_;
    const std::string host_;
    std::atomic<bool> closing_{false};
    const Session::Pointer session_;

    boost::mutex mutex_;  // guards firstConnect_ and lastError_
    boost::condition_variable settled_;
    FirstConnect firstConnect_ = FirstConnect::Idle;
    std::string lastError_;

    // A fresh I/O service per connect(), so that nothing of an earlier one runs again.
    // Declared before what is bound to it.
    std::unique_ptr<boost::asio::io_context> io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    std::unique_ptr<boost::asio::steady_timer> retryTimer_;
    boost::shared_ptr<Attempt> attempt_;  // the latest connect attempt
    // The client thread's only (connect() sets them before that runs): they pace the
    // attempts.
    Clock::time_point lastAttemptAt_;
    Clock::time_point connectedAt_;
    std::atomic<bool> destroying_{false};
};

}  // namespace velk::net::tcp
