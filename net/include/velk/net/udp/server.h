#pragma once
// A UDP server: receives datagrams on a local port and hands each one, with its sender, to
// dataReceived(). Derive and implement dataReceived(); the receiving itself is ServerImpl's.
//
// Threads: construct, open(), close() and destroy on one thread (the owner's); open()
// returns at once, close() blocks until the receiving thread has ended. dataReceived()
// runs on the receiving thread, one datagram at a time.
// Ownership: the server owns its ServerImpl (socket and thread). The most derived class
// must close() in its destructor: the receiving thread calls into the derived parts, which
// are gone by the time this base's destructor runs.

#include <boost/core/noncopyable.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "velk/net/udp/endpoint.h"

namespace velk::net::udp {

class ServerImpl;

class Server : private boost::noncopyable {
  public:
    virtual ~Server();

    // One datagram of `count` (at least 1) bytes from `sender`. An exception is logged by
    // the receiving thread, which goes on with the next datagram.
    virtual void dataReceived(const char* bytes, std::size_t count, const Endpoint& sender) = 0;

    // Binds 0.0.0.0:port and starts receiving; does nothing when open. Raises
    // velk::core::Exception("Could not open udp server: " + cause).
    void open();
    // Stops receiving and releases the socket; does nothing when not open.
    void close();
    // The port bound while open (the system's choice for port 0), else 0.
    std::uint16_t localPort() const;

  protected:
    explicit Server(std::uint16_t port);

  private:
    const std::unique_ptr<ServerImpl> impl_;
};

}  // namespace velk::net::udp
