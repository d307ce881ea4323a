#pragma once
// One device's link as the link server serves it: reads what arrives, frames it, hands each
// announcement to the listener, and ends the link when the device goes away, when it sends
// anything but an announcement, or when it has announced nothing by the deadline.
//
// Threads: every operation and handler on the server's I/O thread.
// Ownership: shared by the server's table of open links and by the link's own pending
// handlers; the server takes it out of the table through `onEnd` when the link ends, which
// happens only in a handler, so the link outlives its own end.

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tavrin/observer/link_server.h"
#include "velk/net/xml_framer.h"

namespace tavrin::observer {

class ServedLink : public std::enable_shared_from_this<ServedLink> {
  public:
    using Socket = boost::asio::ip::tcp::socket;
    using OnEnd = std::function<void(std::uint64_t link)>;

    ServedLink(std::uint64_t id, Socket socket, LinkListener& listener, OnEnd onEnd);

    // Arms the announce deadline, starts reading and reports the link up.
    void start(const LinkListener::Endpoint& peer, std::chrono::milliseconds announceDeadline);
    // Closes the socket without a word to the listener: the server is closing.
    void close();

  private:
    void readNext();
    void received(const boost::system::error_code& error, std::size_t count);
    // Each ends the link once, closing it, and makes its one last call to the listener.
    void lost();
    void drop(const std::string& why);
    void end();

    const std::uint64_t id_;
    Socket socket_;
    LinkListener& listener_;
    const OnEnd onEnd_;
    boost::asio::steady_timer deadline_;
    velk::net::XmlFramer framer_{velk::net::StreamFormatError};
    std::array<char, 4096> buffer_{};
    bool open_ = true;
    bool announced_ = false;
};

}  // namespace tavrin::observer
