/*
 * Finds free loopback ports by binding throwaway sockets. A bind to port 0 lets the system pick a
 * port, and a bind to a given port shows whether it is taken. Each socket closes when its function
 * returns, which frees the port for the program it is handed to.
 */
#include "tavrin/launch/free_ports.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <stdexcept>

namespace tavrin::launch {

namespace {

template <class Protocol>
bool isFree(std::uint16_t port) {
    boost::asio::io_context io;
    typename Protocol::socket socket(io);
    socket.open(Protocol::v4());
    boost::system::error_code error;
    socket.bind({boost::asio::ip::address_v4::loopback(), port}, error);
    return !error;
}

template <class Protocol>
std::uint16_t anyFree() {
    boost::asio::io_context io;
    typename Protocol::socket socket(io);
    socket.open(Protocol::v4());
    socket.bind({boost::asio::ip::address_v4::loopback(), 0});
    return socket.local_endpoint().port();
}

}  // namespace

std::uint16_t freeTcpPort() {
    return anyFree<boost::asio::ip::tcp>();
}

std::uint16_t freeUdpPorts(int count) {
    // Each of up to 100 attempts draws a new first port, so one taken neighbour only costs a
    // redraw.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::uint16_t first = anyFree<boost::asio::ip::udp>();
        // The run must fit below 65536: three ports from 65534 would end at 65536, so that draw is
        // refused.
        bool allFree = first + count - 1 <= 65535;
        for (int i = 1; allFree && i < count; ++i)
            allFree = isFree<boost::asio::ip::udp>(static_cast<std::uint16_t>(first + i));
        if (allFree) return first;
    }
    throw std::runtime_error("no " + std::to_string(count) + " consecutive free UDP ports");
}

}  // namespace tavrin::launch
