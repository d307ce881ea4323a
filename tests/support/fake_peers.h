#pragma once
// The far ends of our TCP links, driven synchronously by a test over 127.0.0.1: a
// terminal (PeerSocket::connectTo) connects to a server of ours; FakeObserver is the
// server our client connects to. Either end can be told to send garbage, trickle a
// message in slices, drop the connection gracefully or reset it.

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/bounded_io.h"

// A port nothing listens on right now, handed out by the system.
inline std::uint16_t freeTcpPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
    return acceptor.local_endpoint().port();
}

// One connected socket of a peer.
class PeerSocket {
  public:
    using Socket = boost::asio::ip::tcp::socket;
    explicit PeerSocket(Socket socket, std::shared_ptr<boost::asio::io_context> io = nullptr)
        : io_(std::move(io)), socket_(std::move(socket)) {}

    // A terminal connected to our server at 127.0.0.1:`port`, from the loopback address
    // `from` (the whole 127.0.0.0/8 reaches this machine).
    static PeerSocket connectTo(std::uint16_t port, const char* from = "127.0.0.1") {
        auto io = std::make_shared<boost::asio::io_context>();
        Socket socket(*io);
        socket.open(boost::asio::ip::tcp::v4());
        socket.bind({boost::asio::ip::make_address_v4(from), 0});
        socket.connect({boost::asio::ip::address_v4::loopback(), port});
        return PeerSocket(std::move(socket), std::move(io));
    }

    void send(const std::string& bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }
    // Every later send leaves at once in a segment of its own rather than waiting to be
    // merged with the next (Nagle), so that slices reach the other end as separate reads.
    void setNoDelay() { socket_.set_option(boost::asio::ip::tcp::no_delay(true)); }
    // Sends the text in `slices` parts with a pause between them.
    void trickle(const std::string& text, std::size_t slices) {
        const std::size_t step = (text.size() + slices - 1) / slices;
        for (std::size_t at = 0; at < text.size(); at += step) {
            send(text.substr(at, step));
            // The pause is the point: each slice reaches the other end in a read of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Graceful close: the other end reads the end of stream.
    void drop() { socket_.close(); }
    // Abortive close: the other end reads "connection reset".
    void reset() {
        socket_.set_option(boost::asio::socket_base::linger(true, 0));
        socket_.close();
    }
    // Bytes that arrive within `timeout`, until the peer closes or `until` was seen.
    std::string receive(const std::string& until,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (received.find(until) == std::string::npos) {
            char chunk[4096];
            boost::system::error_code error;
            const auto count = readSome(boost::asio::buffer(chunk), deadline, error);
            if (!count) break;
            received.append(chunk, *count);
            if (error) break;
        }
        return received;
    }
    // Every byte up to the other end's graceful close, or none when the connection did not
    // end so within `timeout` (still open, or reset).
    std::optional<std::string> receiveToEnd(
        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            char chunk[65536];
            boost::system::error_code error;
            const auto count = readSome(boost::asio::buffer(chunk), deadline, error);
            if (!count) return std::nullopt;
            received.append(chunk, *count);
            if (error == boost::asio::error::eof) return received;
            if (error) return std::nullopt;
        }
    }
    // True when the other end closed the connection within `timeout`.
    bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            char chunk[4096];
            boost::system::error_code error;
            if (!readSome(boost::asio::buffer(chunk), deadline, error)) return false;
            if (error) return true;
        }
    }

  private:
    // What one read gives before `deadline`; nothing when nothing came by then.
    std::optional<std::size_t> readSome(boost::asio::mutable_buffer buffer,
                                        std::chrono::steady_clock::time_point deadline,
                                        boost::system::error_code& error) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return bounded_io::readSome(socket_, buffer, left, error);
    }

    std::shared_ptr<boost::asio::io_context> io_;  // owned by a terminal's socket only
    Socket socket_;
};

// Outlives the sockets it accepted.
class FakeObserver {
  public:
    // Listens on 127.0.0.1 at `port` (0: the system picks one).
    explicit FakeObserver(std::uint16_t port = 0) { listen(port); }

    std::uint16_t port() const { return port_; }

    // The next connection of our client, or nothing within `timeout`.
    std::optional<PeerSocket> accept(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto accepted = bounded_io::accept(*acceptor_, timeout);
        if (!accepted) return std::nullopt;
        return PeerSocket(std::move(*accepted));
    }
    // Stops listening, as when the service goes down; listen() brings it back.
    void stopListening() { acceptor_.reset(); }
    void listen(std::uint16_t port) {
        acceptor_.emplace(io_);
        acceptor_->open(boost::asio::ip::tcp::v4());
        acceptor_->set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
        acceptor_->bind({boost::asio::ip::address_v4::loopback(), port});
        acceptor_->listen();
        port_ = acceptor_->local_endpoint().port();
    }

  private:
    boost::asio::io_context io_;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
    std::uint16_t port_ = 0;
};
