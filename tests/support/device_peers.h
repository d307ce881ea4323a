#pragma once
// What a device's peers on 127.0.0.1 need in the device tests: checks that a port is open
// or free, and the observer's reading of a robot announcement.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <optional>
#include <regex>
#include <string>

#include "support/fake_peers.h"

inline const std::string End = "<!-- END -->";

inline bool tcpPortOpen(std::uint16_t port) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({boost::asio::ip::address_v4::loopback(), port}, error);
    return !error;
}

inline bool udpPortFree(std::uint16_t port) {
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket(io);
    socket.open(boost::asio::ip::udp::v4());
    boost::system::error_code error;
    socket.bind({boost::asio::ip::address_v4::any(), port}, error);
    return !error;
}

// What the observer reads of one robot announcement.
struct Announcement {
    int commandId = 0;
    int robot = 0;
    std::string available;
    int mapPort = 0;
};

// Reads the next announcement on the observer's end of the link; the whole line must be
// one InternalCommand holding a RobotStatus with its attributes in order.
inline std::optional<Announcement> nextAnnouncement(PeerSocket& link) {
    const std::string text = link.receive(End);
    static const std::regex shape(
        R"re(<\?xml version="1\.0" \?><InternalCommand id="(\d+)"><RobotStatus id="(-?\d+)" )re"
        R"re(available="([01])" mapPort="(\d+)" /></InternalCommand><!-- END -->)re");
    std::smatch match;
    if (!std::regex_match(text, match, shape)) {
        ADD_FAILURE() << "not one robot announcement: " << text;
        return std::nullopt;
    }
    return Announcement{std::stoi(match[1]), std::stoi(match[2]), match[3],
                        std::stoi(match[4])};
}
