// Bytes as a terminal's TCP stream brings them, cut into reads, through the terminal
// session's framing and command dispatch into a real device, with a host cycle after every
// read. The session is served as the command server's worker serves an accepted terminal,
// on one end of a socket pair, so that nothing goes over the network.
//
// Holds that whatever the terminal sends, the device answers only with well-formed,
// terminated Reply messages, and that the robot is free again once the terminal has gone.
//
// Input: the first byte sets the read size (1 + 4 * byte, within the session's buffer);
// the rest is the stream.

#include <fcntl.h>
#include <sys/socket.h>
#include <tinyxml.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/make_shared.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "fuzzed_device.h"
#include "velk/net/tcp/tcp_session.h"
#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/xml_framer.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using velk::net::XmlFramer;
using velk::net::tcp::Session;

// The terminal's end of the socket pair: takes what the session sends without waiting for
// more, and holds it to be a stream of replies.
class TerminalEnd {
  public:
    explicit TerminalEnd(int socket) : socket_(socket) { ::fcntl(socket_, F_SETFL, O_NONBLOCK); }
    ~TerminalEnd() { ::close(socket_); }
    TerminalEnd(const TerminalEnd&) = delete;
    TerminalEnd& operator=(const TerminalEnd&) = delete;

    // Reads what has arrived; returns how many bytes.
    std::size_t drain() {
        std::size_t total = 0;
        char bytes[4096];
        for (;;) {
            const ssize_t count = ::read(socket_, bytes, sizeof bytes);
            if (count <= 0) {
                if (count == 0) closedByDevice_ = true;
                return total;
            }
            total += count;
            replies_.deliver(
                bytes, count,
                [](const TiXmlElement& message) {
                    check(message.ValueStr() == "Reply", "the device sends terminals only replies");
                },
                [](const std::string&) { check(false, "every reply is well formed"); });
        }
    }
    bool closedByDevice() const { return closedByDevice_; }
    bool holdsUnfinishedReply() const { return replies_.buffered() > 0; }

  private:
    const int socket_;
    XmlFramer replies_{velk::net::StreamFormatError};
    bool closedByDevice_ = false;
};

// Runs the session's writes and takes them in, until neither side has anything left.
void settle(boost::asio::io_context& io, TerminalEnd& terminal) {
    for (;;) {
        io.restart();
        const std::size_t handlers = io.poll();
        if (terminal.drain() == 0 && handlers == 0) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The robot seen in a workspace of 2000 x 1000, so that paths start at its pose and are
    // clamped to the workspace as in a program run.
    TiXmlDocument document;
    document.Parse(R"(<Map id="1"><Workspace><Rect x0="0" y0="0" x1="2000" y1="1000" />)"
                   R"(</Workspace><Objects><Vandrel id="0" x="500" y="500" theta="0" />)"
                   R"(</Objects></Map>)");
    FuzzedDevice& fuzzed = FuzzedDevice::instance();
    fuzzed.handOver(velk::vandrel::math::geometry2d::Map::fromXml(*document.RootElement()));
    fuzzed.cycle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t readSize = 1 + 4 * std::size_t{data[0]};
    static_assert(1 + 4 * 255 <= Session::bufferSize, "a read fits the session's buffer");
    const char* stream = reinterpret_cast<const char*>(data) + 1;
    const std::size_t streamSize = size - 1;

    FuzzedDevice& fuzzed = FuzzedDevice::instance();
    boost::asio::io_context io;
    int ends[2];
    check(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "a socket pair");
    TerminalEnd terminal(ends[1]);
    Session::Socket socket(io);
    socket.assign(boost::asio::ip::tcp::v4(), ends[0]);

    // As the device's command server makes a session for every terminal it accepts.
    const auto prototype =
        boost::make_shared<velk::net::tcp::TCPSession>(fuzzed.terminalSessionOwner());
    const Session::Pointer session = prototype->clone(std::move(socket));

    // As the worker serves it: connected, every read until the session closes its end,
    // then disconnected.
    session->stateChanged(velk::net::tcp::Connected);
    settle(io, terminal);
    for (std::size_t at = 0; at < streamSize && !terminal.closedByDevice(); at += readSize) {
        session->dataReceived(stream + at, std::min(readSize, streamSize - at));
        fuzzed.cycle();
        settle(io, terminal);
    }
    session->stateChanged(velk::net::tcp::Disconnected);
    if (const auto connection = session->detach()) connection->close();
    settle(io, terminal);
    fuzzed.cycle();

    check(!terminal.holdsUnfinishedReply(), "every reply is terminated");
    check(fuzzed.terminalSessionOwner().isAvailable(),
          "the robot is free once its terminal is gone");
    return 0;
}
