#pragma once
// Sends every map to the devices that announced a map port: one destination per link, the
// link's peer address with the announced port, replaced by the link's next announcement and
// removed with the link. A device keeps its maps while a terminal holds its robot
// ("available" 0): the device itself needs the camera's view the most then.
//
// Threads: every call from any thread; one mutex guards the destinations and the socket.
// send() holds it only while the system queues the datagrams.
// Ownership: owns its socket (on the process-wide I/O service of the datagram senders).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "velk/net/udp/datagram_sender.h"

namespace tavrin::observer {

class MapSender {
  public:
    using OnLog = std::function<void(const std::string& line)>;

    // Raises boost::system::system_error when no socket can be opened.
    explicit MapSender(OnLog onLog);

    void setDestination(std::uint64_t link, const velk::net::udp::Endpoint& destination);
    void removeLink(std::uint64_t link);
    std::size_t destinations() const;

    // `datagram` to every destination; how many there were. A destination that fails is
    // logged when it starts failing and when it recovers, not at every map.
    std::size_t send(const std::string& datagram);

  private:
    void rebuild();

    const OnLog onLog_;
    mutable std::mutex mutex_;
    velk::net::udp::DatagramSender sender_;
    std::map<std::uint64_t, velk::net::udp::Endpoint> byLink_;
    std::set<velk::net::udp::Endpoint> known_;    // the sender's destinations
    std::set<velk::net::udp::Endpoint> failing_;  // those whose last send failed
};

}  // namespace tavrin::observer
