#pragma once
// Base of every TCP session: the receiving end of one connection, served by a server
// worker (one session per accepted connection) or fed by a client (the outgoing link).
//
// Threads: send(), close(), remoteEndpoint() and isConnected() from any thread; each
// takes the session mutex only for the call and never blocks on the network. The
// callbacks (dataReceived, stateChanged, error, and those of derived kinds) run on the
// one thread that serves the session: a server worker, or the client's thread.
// Ownership: sessions are shared (boost::shared_ptr; shared_from_this() hands out more
// references). A session owns its current Connection, which the transport attaches and
// releases.

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>
#include <cstddef>
#include <string>

#include "velk/net/tcp/connection.h"
#include "velk/net/tcp/connection_state.h"

namespace velk::net::tcp {

class Session : public boost::enable_shared_from_this<Session>, private boost::noncopyable {
  public:
    using Pointer = boost::shared_ptr<Session>;
    using Socket = Connection::Socket;
    using Endpoint = Connection::Endpoint;
    static constexpr int bufferSize = 1024;

    virtual ~Session() = default;

    // A new session of the same kind and owner serving an accepted socket (server's I/O
    // thread). Implementations build it with attachedTo().
    virtual Pointer clone(Socket socket) = 0;
    virtual void error(const std::string& text) = 0;
    virtual void dataReceived(const char* bytes, std::size_t count) = 0;
    virtual void stateChanged(ConnectionState) {}

    // Starts writing a copy of the bytes and returns at once; raises
    // velk::core::Exception("not connected") without a connection.
    void send(const char* bytes, std::size_t count);
    void send(const std::string& text) { send(text.data(), text.size()); }

    // Ends the connection, if any, on our side (see Connection::close()): what was sent
    // before still reaches the peer, then the read that serves the session fails, which
    // ends the session without a wait for a takeover.
    void close();

    // Raises velk::core::Exception("not connected") without a connection.
    Endpoint remoteEndpoint() const;
    bool isConnected() const;

    // For the transport (server, worker, client): the connection, and the read buffer
    // of the serving thread.
    boost::shared_ptr<Connection> connection() const;
    void attach(boost::shared_ptr<Connection> connection);
    // Clears the connection and hands it to the caller, who closes it.
    boost::shared_ptr<Connection> detach();
    char* buffer() { return buffer_.data(); }

  protected:
    Session() = default;

    template <class Kind, class... Arguments>
    static boost::shared_ptr<Kind> attachedTo(Socket socket, Arguments&&... arguments) {
        auto session = boost::make_shared<Kind>(std::forward<Arguments>(arguments)...);
        session->attach(boost::make_shared<Connection>(std::move(socket)));
        return session;
    }

  private:
    mutable boost::mutex mutex_;                // guards connection_
    boost::shared_ptr<Connection> connection_;  // null while not connected
    std::array<char, bufferSize> buffer_{};
};

}  // namespace velk::net::tcp
