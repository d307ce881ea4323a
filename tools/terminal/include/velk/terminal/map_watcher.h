#pragma once
// `watch`: receives the maps the device sends to the terminal's map port and prints a
// line for each. The device sends every map as one whole datagram, so each datagram is
// framed on its own: a stray or broken datagram is dropped with everything in it and
// cannot spoil the maps after it.
//
// Threads: one thread uses a watcher; watch() blocks until its end condition.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "velk/net/xml_framer.h"

namespace velk::terminal {

class MapWatcher {
  public:
    using Clock = std::chrono::steady_clock;

    // Listens on `port` of every local address (0: the system picks one). Raises
    // std::runtime_error "cannot listen for maps on port N: REASON".
    explicit MapWatcher(std::uint16_t port);

    std::uint16_t port() const;

    // Prints one line per map received (map_line.h) on `out` and a note on `err` for a
    // map that cannot be read; anything that is not a framed "Map" is ignored. Ends when
    // `until` has passed (none: no time limit) or a descriptor of `stops` becomes readable,
    // whose index it returns (nothing when the time is up).
    std::optional<std::size_t> watch(std::optional<Clock::time_point> until,
                                     const std::vector<int>& stops, std::ostream& out,
                                     std::ostream& err);

  private:
    void handleDatagram(const char* bytes, std::size_t count, std::ostream& out, std::ostream& err);

    boost::asio::io_context io_;
    boost::asio::ip::udp::socket socket_{io_};
    net::XmlFramer framer_{net::DatagramFormatError};
    std::vector<char> buffer_ = std::vector<char>(65536);
};

}  // namespace velk::terminal
