#pragma once
// The far end of a UDP exchange, driven synchronously by a test over 127.0.0.1: sends what
// it is given (whole messages, parts of one, garbage) to a port of ours, and receives what
// our senders send to its own port, each within a bounded wait.

#include <algorithm>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bounded_io.h"

class DatagramPeer {
  public:
    DatagramPeer() {
        socket_.open(boost::asio::ip::udp::v4());
        socket_.bind({boost::asio::ip::address_v4::loopback(), 0});
    }

    std::uint16_t port() const { return socket_.local_endpoint().port(); }

    void sendTo(std::uint16_t port, const std::string& bytes) {
        socket_.send_to(boost::asio::buffer(bytes),
                        {boost::asio::ip::address_v4::loopback(), port});
    }

    // The next datagram, or nothing within `timeout`.
    std::optional<std::string> receive(
        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::vector<char> buffer(65536);
        const auto count = bounded_io::receive(socket_, boost::asio::buffer(buffer), timeout);
        if (!count) return std::nullopt;
        return std::string(buffer.data(), *count);
    }
    // True when no datagram arrives within `timeout`.
    bool quietFor(std::chrono::milliseconds timeout) { return !receive(timeout); }

  private:
    boost::asio::io_context io_;
    boost::asio::ip::udp::socket socket_{io_};
};
