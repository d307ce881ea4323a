#pragma once
// Sends one datagram to a list of destinations, from a socket of its own on the shared I/O
// service (IOThread), bound to 0.0.0.0 on a port the system picks.
//
// Threads: a sender has no lock; its owner serialises every call. resolve() may be called
// from any thread and blocks while the name is looked up. sendToAll() blocks only as long as
// the system takes to queue the datagrams.
// Ownership: the sender owns its socket and closes it on destruction.

#include <boost/asio/ip/udp.hpp>
#include <boost/core/noncopyable.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "velk/net/udp/endpoint.h"

namespace velk::net::udp {

class DatagramSender : private boost::noncopyable {
  public:
    struct Failure {
        Endpoint destination;
        boost::system::error_code error;
    };

    // Raises boost::system::system_error "open" or "bind".
    DatagramSender();

    // The first IPv4 address of `host`, with `port`. Raises boost::system::system_error
    // "resolve" when the name does not resolve.
    static Endpoint resolve(const std::string& host, std::uint16_t port);

    // Appends `destination` unless it is listed already.
    void addDestination(const Endpoint& destination);
    // Removes `destination`; nothing happens when it is not listed.
    void removeDestination(const Endpoint& destination);

    // Sends the bytes as one datagram to every destination in the order they were added,
    // each on its own: a destination that fails does not keep the datagram from the others.
    // Returns the failures, one per failed destination.
    std::vector<Failure> sendToAll(const char* bytes, std::size_t count);

  private:
    boost::asio::ip::udp::socket socket_;
    std::vector<Endpoint> destinations_;
};

}  // namespace velk::net::udp
