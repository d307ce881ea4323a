#pragma once
// The observer's command port: devices link to it over TCP and announce their robot with
// InternalCommand messages holding a RobotStatus ("id", "available", "mapPort"), framed with
// "<!-- END -->". The observer answers nothing on the link; what it needs back from a device
// is only the status text, which arrives over UDP.
//
// Anything else a device sends is dropped: a Command or an internal command other than
// RobotStatus reaches LinkListener::dropped(); malformed framing and messages that are not
// commands at all are logged by the session's own dispatch to the host log. Either way the
// link stays up and the next message is read.
//
// Threads: construct, open(), close() and destroy on the observer's thread; open() returns
// at once and close() blocks until every thread of the server has ended. The listener is
// called on the server's workers, one per link, so calls for different links may overlap.
// Ownership: the server owns its threads and sockets; the listener must outlive it.

#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TiXmlElement;

namespace velk::net::tcp {
class ServerMTImpl;
}

namespace tavrin::observer {

// One robot announcement.
struct Announcement {
    int robot = 0;
    bool available = false;
    std::uint16_t mapPort = 0;  // the device's UDP port for maps
};

// The announcement a RobotStatus element carries, or nothing with `why` saying what is wrong.
std::optional<Announcement> parseAnnouncement(const TiXmlElement& robotStatus, std::string& why);

class LinkListener {
  public:
    using Endpoint = boost::asio::ip::tcp::endpoint;

    // `link` numbers the links from 1 in the order they were accepted.
    virtual void linkUp(std::uint64_t link, const Endpoint& peer) = 0;
    virtual void linkDown(std::uint64_t link) = 0;
    virtual void announced(std::uint64_t link, const Announcement& announcement) = 0;
    virtual void dropped(std::uint64_t link, const std::string& why) = 0;

  protected:
    ~LinkListener() = default;
};

class LinkServer {
  public:
    // At most this many links are served at once; a further one waits for a free worker.
    // The fleet has three robots, the rest is room for a device that relinks before its
    // old link has been noticed as lost.
    static constexpr std::uint32_t Workers = 8;

    // `port` 0 lets the system pick one.
    LinkServer(std::uint16_t port, LinkListener& listener);
    ~LinkServer();

    // Listens on all addresses. Raises velk::core::Exception("Could not open tcp server: ...")
    // when the port cannot be bound.
    void open();
    void close();
    std::uint16_t localPort() const;

  private:
    std::unique_ptr<velk::net::tcp::ServerMTImpl> server_;
};

}  // namespace tavrin::observer
