#include "velk/net/tcp/connection.h"

#include <boost/asio/write.hpp>
#include <future>
#include <memory>

#include "velk/core/log.h"
#include "velk/net/tcp/keep_alive.h"

namespace velk::net::tcp {

namespace {
Connection::Endpoint remoteEndpointOf(const Connection::Socket& socket) {
    boost::system::error_code error;
    auto endpoint = socket.remote_endpoint(error);
    if (error) throw boost::system::system_error(error, "remote_endpoint");
    return endpoint;
}
}  // namespace

Connection::Connection(Socket socket)
    : socket_(std::move(socket)),
      executor_(socket_.get_executor()),
      remote_(remoteEndpointOf(socket_)) {
    enableKeepAlive(socket_);
}

void Connection::write(std::string bytes) {
    auto self = shared_from_this();
    boost::asio::post(executor_, [self, bytes = std::move(bytes)]() mutable {
        // The peer was told the connection is over; nothing more may follow.
        if (self->draining_) {
            core::Log::singleton() << "error sending!\n";
            return;
        }
        self->outgoing_.push_back(std::move(bytes));
        if (self->outgoing_.size() == 1) self->writeNext();
    });
}

void Connection::writeNext() {
    auto self = shared_from_this();
    boost::asio::async_write(
        socket_, boost::asio::buffer(outgoing_.front()),
        [self](const boost::system::error_code& error, std::size_t) { self->written(error); });
}

void Connection::written(const boost::system::error_code& error) {
    if (error) core::Log::singleton() << "error sending!\n";
    outgoing_.pop_front();
    // Closing, a connection that cannot send gives up the rest at once.
    if (draining_ && (error || outgoing_.empty())) {
        outgoing_.clear();
        shutDownAndClose();
    } else if (!outgoing_.empty()) {
        writeNext();
    }
}

void Connection::close() {
    if (closeRequested_.exchange(true)) return;
    // A takeover wait on this connection has nothing left to wait for.
    wake();
    auto self = shared_from_this();
    boost::asio::post(executor_, [self] { self->drainThenClose(); });
}

void Connection::drainThenClose() {
    draining_ = true;
    if (outgoing_.empty()) {
        shutDownAndClose();
        return;
    }
    // A peer that does not read must not keep the connection, nor its session, alive.
    auto self = shared_from_this();
    drainTimer_.expires_after(DrainLimit);
    drainTimer_.async_wait([self](const boost::system::error_code& error) {
        if (!error) self->closeSocket();
    });
}

void Connection::shutDownAndClose() {
    drainTimer_.cancel();
    if (!socket_.is_open()) return;
    // The peer reads the end of stream right after the last byte it was sent.
    boost::system::error_code ignored;
    socket_.shutdown(Socket::shutdown_send, ignored);
    closeSocket();
}

void Connection::closeSocket() {
    boost::system::error_code error;
    // Ends a write stuck behind a peer that does not read: closing alone does not abort it
    // under Wine's sockets.
    socket_.cancel(error);
    socket_.close(error);
    if (error) core::Log::singleton() << "close failed: " << error.message() << '\n';
}

std::size_t Connection::receive(char* buffer, std::size_t size, boost::system::error_code& error) {
    struct Outcome {
        boost::system::error_code error;
        std::size_t count;
    };
    auto done = std::make_shared<std::promise<Outcome>>();
    auto outcome = done->get_future();
    asyncReceive(buffer, size, [done](const boost::system::error_code& error, std::size_t count) {
        done->set_value({error, count});
    });
    const Outcome result = outcome.get();
    error = result.error;
    return result.count;
}

void Connection::replaceSocket(Socket socket) {
    boost::lock_guard<boost::mutex> lock(replacementMutex_);
    replaced_ = true;
    socket_ = std::move(socket);  // closes the old one
    enableKeepAlive(socket_);
    replacementArrived_.notify_all();
}

void Connection::clearReplaced() {
    boost::lock_guard<boost::mutex> lock(replacementMutex_);
    replaced_ = false;
}

bool Connection::replaced() {
    boost::lock_guard<boost::mutex> lock(replacementMutex_);
    return replaced_;
}

void Connection::wake() {
    boost::lock_guard<boost::mutex> lock(replacementMutex_);
    replacementArrived_.notify_all();
}

}  // namespace velk::net::tcp
