#pragma once
// The observer's command port: devices link to it over TCP and announce their robot with
// InternalCommand messages holding a RobotStatus, framed with "<!-- END -->" (see
// link_message.h). The observer answers nothing on the link; what it needs back from a
// device is only the status text, which arrives over UDP.
//
// A link is dropped (closed by the observer, with the reason) when it sends anything a
// device never sends: a Command, another internal command, a RobotStatus that does not
// read, a message that is not XML or one beyond the framing limit. A link that has not
// announced a robot within the announce deadline is dropped too: a device announces as soon
// as it is linked.
//
// Every link is read on the server's one I/O thread, without a worker of its own, so links
// that say nothing cost a socket and a timer until their deadline and never keep a device
// from being served.
//
// Threads: construct, open(), close() and destroy on the observer's thread; open() returns
// at once and close() blocks until the I/O thread has ended. The listener is called on the
// I/O thread, one call at a time, and must not block for long: every link waits for it.
// Ownership: the server owns its thread and sockets; the listener must outlive it.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tavrin/observer/link_message.h"

namespace tavrin::observer {

class LinkListener {
  public:
    using Endpoint = boost::asio::ip::tcp::endpoint;

    // Every link comes up once, may announce any number of times, and then ends once:
    // either lost (the device closed it or vanished) or dropped by the observer.
    // `link` numbers the links from 1 in the order they were accepted.
    virtual void linkUp(std::uint64_t link, const Endpoint& peer) = 0;
    virtual void announced(std::uint64_t link, const Announcement& announcement) = 0;
    virtual void linkDown(std::uint64_t link) = 0;
    virtual void dropped(std::uint64_t link, const std::string& why) = 0;

  protected:
    ~LinkListener() = default;
};

class ServedLink;

class LinkServer {
  public:
    // `port` 0 lets the system pick one. A link that has not announced a robot
    // `announceDeadline` after it was accepted is dropped.
    LinkServer(std::uint16_t port, std::chrono::milliseconds announceDeadline,
               LinkListener& listener);
    ~LinkServer();

    // Listens on all addresses. Raises velk::core::Exception("Could not open tcp server: ...")
    // when the port cannot be bound.
    void open();
    // Closes every link without telling the listener, and stops listening. A closed server
    // cannot be opened again.
    void close();
    std::uint16_t localPort() const { return boundPort_; }

  private:
    void serve();
    void startAccept();
    void accepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);

    const std::uint16_t port_;
    const std::chrono::milliseconds announceDeadline_;
    LinkListener& listener_;

    // Declared first so that it outlives every socket and timer on it.
    boost::asio::io_context io_;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
    boost::asio::steady_timer acceptRetry_{io_};
    // I/O thread only once open.
    std::map<std::uint64_t, std::shared_ptr<ServedLink>> links_;
    std::uint64_t nextLink_ = 1;
    bool closing_ = false;

    std::uint16_t boundPort_ = 0;
    std::thread thread_;
};

}  // namespace tavrin::observer
