/*
 * A TCP link to the device's command server in which every wait ends at a deadline. The
 * constructor tries each resolved address with a non-blocking connect and waits for it to finish
 * through waitFor. send writes all of its bytes and waits for POLLOUT whenever the socket would
 * block. receive takes whole frames from framer_; when the framer needs more bytes, it calls
 * readSome, which waits for input and appends one chunk. ended_ records an end of stream or a
 * failed write, so later calls report a closed connection.
 */
#include "velk/terminal/command_link.h"

#include <poll.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/system_error.hpp>
#include <cerrno>

namespace velk::terminal {

namespace asio = boost::asio;
using boost::asio::ip::tcp;

// Polls one descriptor until it reports any of events, which gives true, or until the deadline
// passes, which gives false. EINTR restarts the wait with the time left, and any other poll error
// gives false. A deadline that has already passed still polls once with a zero wait, so a
// descriptor that is already ready is still seen.
bool waitFor(int descriptor, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Round up, so that a wait never ends a little before its deadline and spins.
        const long ms = std::max<long>(left.count() + (left.count() >= 0 ? 1 : 0), 0);
        pollfd entry{descriptor, events, 0};
        // The wait is capped at 2^30 ms so that it fits poll's int argument; a longer deadline
        // just takes more rounds of the loop.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long>(ms, 1 << 30)));
        if (ready > 0) return true;
        // If no descriptor is ready but the deadline has not yet passed, the loop waits again for
        // the time that is left.
        if (ready == 0 && std::chrono::steady_clock::now() >= deadline) return false;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Throws LinkError when the host cannot be resolved or no address connects in time. All addresses
// share one deadline, so a slow first address leaves less time for the others.
CommandLink::CommandLink(const std::string& host, std::uint16_t port,
                         std::chrono::milliseconds timeout) {
    const std::string where = host + ":" + std::to_string(port);
    const auto deadline = Clock::now() + timeout;
    boost::system::error_code error;
    tcp::resolver resolver(io_);
    const auto endpoints = resolver.resolve(host, std::to_string(port), error);
    if (error) throw LinkError("cannot connect to " + where + ": " + error.message());
    // Each address gets a fresh socket; the close drops the socket left over from a failed
    // attempt.
    for (const auto& entry : endpoints) {
        boost::system::error_code ignored;
        socket_.close(ignored);
        socket_.open(entry.endpoint().protocol(), error);
        // An address whose protocol cannot be opened is skipped, and its error is kept for the
        // final message.
        if (error) continue;
        // Non-blocking, so that a host that swallows the connection attempt costs the
        // time-out and no more.
        socket_.non_blocking(true, error);
        socket_.connect(entry.endpoint(), error);
        // A non-blocking connect usually reports that it is in progress. The socket becoming
        // writable means the attempt has finished, and SO_ERROR then holds the outcome.
        if (error == asio::error::would_block || error == asio::error::in_progress) {
            if (!waitFor(socket_.native_handle(), POLLOUT, deadline)) {
                // After a timeout the loop moves on to the next address. Because the deadline has
                // already passed, each later address only gets a zero-length wait.
                error = asio::error::timed_out;
                continue;
            }
            int code = 0;
            socklen_t length = sizeof code;
            ::getsockopt(socket_.native_handle(), SOL_SOCKET, SO_ERROR, &code, &length);
            // A code of 0 means success; it clears error, so the check below returns.
            error.assign(code, boost::system::system_category());
        }
        // On success the socket is left connected and non-blocking, and send and readSome depend
        // on that.
        if (!error) return;
    }
    boost::system::error_code ignored;
    socket_.close(ignored);
    // error is still clear here only when resolve returned no addresses, hence the "no address"
    // text.
    throw LinkError("cannot connect to " + where + ": " +
                    (error ? error.message() : std::string("no address")));
}

CommandLink::~CommandLink() {
    close();
}

// The bytes may take several partial writes, and sent advances by what each write accepted. Throws
// LinkError if the link has already ended or the socket stays unwritable past the deadline. Any
// other write error also throws and marks the link as ended.
void CommandLink::send(const std::string& bytes, Clock::time_point deadline) {
    if (!socket_.is_open() || ended_) throw LinkError("connection closed by the device");
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        boost::system::error_code error;
        // Asio sends with MSG_NOSIGNAL: a device that is gone gives an error, not SIGPIPE.
        sent += socket_.write_some(asio::buffer(bytes.data() + sent, bytes.size() - sent), error);
        if (error == asio::error::would_block) {
            if (!waitFor(socket_.native_handle(), POLLOUT, deadline))
                throw LinkError("the device did not take the command in time");
        } else if (error) {
            ended_ = true;
            throw LinkError("connection closed by the device (" + error.message() + ")");
        }
    }
}

// Returns false only when no input arrives before the deadline. true tells the caller to look at
// the framer and ended_ again. An end of stream or read error sets ended_ instead of throwing.
bool CommandLink::readSome(Clock::time_point deadline) {
    if (!waitFor(socket_.native_handle(), POLLIN, deadline)) return false;
    // One call appends at most this many bytes to the framer.
    char chunk[16384];
    boost::system::error_code error;
    const std::size_t count = socket_.read_some(asio::buffer(chunk), error);
    if (error == asio::error::would_block) return true;  // woken without data; look again
    if (error) {
        ended_ = true;  // end of stream, or a reset
        return true;
    }
    framer_.append(chunk, count);
    return true;
}

// Returns the next complete frame already held by framer_, tagged as Message or FormatError. If
// there is none, it returns Closed once the link has ended, or TimedOut when no input arrives by
// the deadline. Frames that were buffered always come out before Closed, so the device's last
// messages are kept.
CommandLink::Incoming CommandLink::receive(Clock::time_point deadline) {
    for (;;) {
        net::XmlFramer::Frame frame = framer_.next();
        if (frame.kind() != net::XmlFramer::Frame::Kind::NeedMoreBytes) {
            Incoming incoming;
            incoming.event = frame.kind() == net::XmlFramer::Frame::Kind::Message
                                 ? Event::Message
                                 : Event::FormatError;
            incoming.frame.emplace(std::move(frame));
            return incoming;
        }
        if (ended_ || !socket_.is_open()) return Incoming{Event::Closed, std::nullopt};
        if (!readSome(deadline)) return Incoming{Event::TimedOut, std::nullopt};
    }
}

int CommandLink::descriptor() {
    return socket_.native_handle();
}

// Shuts down the sending side before closing, ignoring errors. A socket that is already closed
// returns at once, so calling this again, as the destructor does, is harmless.
void CommandLink::close() {
    boost::system::error_code ignored;
    if (!socket_.is_open()) return;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    socket_.close(ignored);
}

}  // namespace velk::terminal
