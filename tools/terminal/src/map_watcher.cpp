/*
 * Listens on a UDP port for map datagrams and prints one line for each Map message until a
 * deadline passes or a stop descriptor becomes readable. watch polls the socket together with the
 * stop descriptors. Each datagram goes to handleDatagram, which feeds framer_, prints mapLine for
 * every Map element and reports unreadable maps on err.
 */
#include "velk/terminal/map_watcher.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <ostream>
#include <stdexcept>
#include <string>

#include "velk/terminal/map_line.h"

namespace velk::terminal {

using boost::asio::ip::udp;

// Binds to every IPv4 address on the given port. A port of 0 lets the system choose one, and
// port() reports which.
MapWatcher::MapWatcher(std::uint16_t port) {
    boost::system::error_code error;
    socket_.open(udp::v4(), error);
    if (!error) socket_.bind({boost::asio::ip::address_v4::any(), port}, error);
    if (error)
        throw std::runtime_error("cannot listen for maps on port " + std::to_string(port) + ": " +
                                 error.message());
}

std::uint16_t MapWatcher::port() const {
    return socket_.local_endpoint().port();
}

// Returns the index within stops of the first readable stop descriptor, or nothing once until has
// passed; without until, only a stop ends the watch. Stops are checked before the socket, so a
// stop wins over a map that arrives at the same moment. Any poll error other than EINTR throws.
std::optional<std::size_t> MapWatcher::watch(std::optional<Clock::time_point> until,
                                             const std::vector<int>& stops, std::ostream& out,
                                             std::ostream& err) {
    std::vector<pollfd> entries;
    entries.push_back({socket_.native_handle(), POLLIN, 0});
    for (int stop : stops) entries.push_back({stop, POLLIN, 0});
    for (;;) {
        int timeout = -1;
        if (until) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*until - Clock::now());
            if (left.count() < 0) return std::nullopt;
            // The duration cast truncates, so the +1 rounds up: 2.6 ms left becomes 2 and then 3,
            // and the poll does not wake early.
            timeout = static_cast<int>(std::min<long>(left.count() + 1, 1 << 30));
        }
        // revents are cleared so that a value left over from an interrupted poll is not read as
        // readiness.
        for (auto& entry : entries) entry.revents = 0;
        const int ready = ::poll(entries.data(), entries.size(), timeout);
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error(std::string("watch: ") + std::strerror(errno));
        // Any revents counts, including POLLHUP and POLLERR, so a closed input or connection also
        // ends the watch.
        for (std::size_t at = 1; at < entries.size(); ++at)
            if (entries[at].revents) return at - 1;
        if (ready > 0 && entries[0].revents) {
            boost::system::error_code error;
            const std::size_t count = socket_.receive(boost::asio::buffer(buffer_), 0, error);
            // An ICMP error from an earlier send, or an empty datagram: nothing to show.
            if (!error && count > 0) handleDatagram(buffer_.data(), count, out, err);
        }
    }
}

void MapWatcher::handleDatagram(const char* bytes, std::size_t count, std::ostream& out,
                                std::ostream& err) {
    framer_.append(bytes, count);
    // Every frame the datagram completes is taken; format errors and messages other than Map are
    // skipped without output.
    for (auto frame = framer_.next(); frame.kind() != net::XmlFramer::Frame::Kind::NeedMoreBytes;
         frame = framer_.next()) {
        if (frame.kind() != net::XmlFramer::Frame::Kind::Message ||
            frame.element().ValueStr() != "Map")
            continue;
        // A map that mapLine cannot read is reported and skipped, and the watch keeps running.
        try {
            out << mapLine(frame.element()) << std::endl;
        } catch (const std::exception& error) {
            err << "tavrin-terminal: ignored a map that cannot be read: " << error.what()
                << std::endl;
        }
    }
    framer_.discard();
}

}  // namespace velk::terminal
