#pragma once
// The terminal's TCP connection to the device's command port. Every wait on it is bounded
// by a deadline, so a device that stalls turns into a time-out, never a hang. Received
// bytes are cut into messages by the project's framer.
//
// Threads: one thread uses a link; nothing here is locked. Nothing blocks past the
// deadline given to it (the name look-up in the constructor excepted).

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "velk/net/xml_framer.h"

namespace velk::terminal {

// A connection that failed: could not be made, ended by the device, or a write that did
// not finish in time. The text is meant for the user.
class LinkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CommandLink {
  public:
    using Clock = std::chrono::steady_clock;

    // Connects to `host`:`port` within `timeout`; raises LinkError
    // "cannot connect to HOST:PORT: REASON".
    CommandLink(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);
    CommandLink(const CommandLink&) = delete;
    CommandLink& operator=(const CommandLink&) = delete;
    ~CommandLink();

    // Writes all of `bytes` before `deadline`. Raises LinkError when the device has ended
    // the connection or does not take the bytes in time.
    void send(const std::string& bytes, Clock::time_point deadline);

    enum class Event { Message, FormatError, Closed, TimedOut };
    struct Incoming {
        Event event = Event::TimedOut;
        // Message: the element; FormatError: the framer's text.
        std::optional<net::XmlFramer::Frame> frame;
    };
    // The next message, framing error or end of the connection, in arrival order, waiting
    // until `deadline` at most (a deadline in the past only looks at what has arrived).
    // After Closed every call answers Closed.
    Incoming receive(Clock::time_point deadline);

    // The socket, for waiting on it together with other descriptors.
    int descriptor();

    // Ends the connection gracefully: what was sent still reaches the device.
    void close();

  private:
    // Reads what has arrived, waiting until `deadline`; false on time-out.
    bool readSome(Clock::time_point deadline);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_{io_};
    net::XmlFramer framer_{net::StreamFormatError};
    bool ended_ = false;  // end of stream or reset seen
};

// Waits until `descriptor` has the `events` of poll(2) or `deadline` passes; true when
// they came. Interrupted waits resume.
bool waitFor(int descriptor, short events, std::chrono::steady_clock::time_point deadline);

}  // namespace velk::terminal
