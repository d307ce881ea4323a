#pragma once
// The receiving side of a udp::Server: its socket and the thread that blocks in receive and
// hands every datagram to the owner.
//
// Threads: open() and close() on the owner's thread (see Server); run() on the receiving
// thread, which alone touches the receive buffer. close() wakes a blocked receive with an
// empty datagram to its own port and joins the thread before the socket goes.
// Ownership: owned by its Server, which it calls but does not own.

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "velk/core/thread.h"

namespace velk::net::udp {

class Server;

class ServerImpl : public core::Thread {
  public:
    // Room for the largest datagram IPv4 can carry.
    static constexpr std::size_t ReceiveBufferSize = 65536;

    // Opens nothing yet.
    ServerImpl(std::uint16_t port, Server& owner);
    ~ServerImpl();

    // See Server.
    void open();
    void close();
    std::uint16_t localPort() const { return boundPort_; }

  protected:
    void run() override;

  private:
    void wakeReceive();

    boost::asio::io_context io_;  // before the socket bound to it
    const std::uint16_t port_;
    std::unique_ptr<boost::asio::ip::udp::socket> socket_;  // null while closed
    Server& owner_;
    std::vector<char> buffer_;
    std::atomic<bool> closing_{false};
    std::atomic<std::uint16_t> boundPort_{0};
};

}  // namespace velk::net::udp
