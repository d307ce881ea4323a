#include "velk/net/udp/server_impl.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "../socket_step.h"
#include "velk/core/exception.h"
#include "velk/core/log.h"
#include "velk/net/udp/server.h"

namespace velk::net::udp {

namespace {
// A receive that keeps failing at once (the socket broken for good) must not fill the log
// as fast as the loop turns: after a failed receive the next one waits this long. A handler
// that throws needs no pause: it is paced by the datagrams that arrive.
constexpr std::chrono::milliseconds ErrorBackOff{10};
}  // namespace

ServerImpl::ServerImpl(std::uint16_t port, Server& owner)
    : port_(port), owner_(owner), buffer_(ReceiveBufferSize) {}

ServerImpl::~ServerImpl() {
    close();
}

void ServerImpl::open() {
    if (socket_) return;
    namespace ip = boost::asio::ip;
    try {
        auto socket = std::make_unique<ip::udp::socket>(io_);
        boost::system::error_code error;
        check(socket->open(ip::udp::v4(), error), "open");
        check(socket->bind({ip::address_v4::any(), port_}, error), "bind");
        boundPort_ = socket->local_endpoint(error).port();
        check(error, "local_endpoint");
        socket_ = std::move(socket);
        closing_ = false;
        start();
    } catch (const std::exception& e) {
        socket_.reset();  // no thread runs: the launch failed or was not tried
        boundPort_ = 0;
        throw core::Exception(std::string("Could not open udp server: ") + e.what());
    }
}

void ServerImpl::close() {
    if (!socket_) return;
    // The flag first: whatever the thread receives next, it then ends.
    closing_ = true;
    wakeReceive();
    Thread::stop();
    // Only now: closing while the thread may still enter a receive would race with it on
    // the descriptor, which the system may already have handed to someone else.
    boost::system::error_code ignored;
    socket_->close(ignored);
    socket_.reset();
    boundPort_ = 0;
}

void ServerImpl::wakeReceive() {
    // A blocked receive ends only when a datagram comes: shutting an unconnected socket
    // down wakes it on Linux but not on Windows. Loopback delivers an empty datagram to
    // our own port on both; a full receive buffer drops it, but then the thread is not
    // blocked and sees the flag after its next receive. A socket of its own sends it, as the
    // receiving thread may be using ours.
    namespace ip = boost::asio::ip;
    boost::system::error_code error;
    ip::udp::socket waker(io_);
    waker.open(ip::udp::v4(), error);
    if (!error)
        waker.send_to(boost::asio::const_buffer(),
                      ip::udp::endpoint(ip::address_v4::loopback(), boundPort_), 0, error);
    if (error)
        core::Log::singleton() << "udp server: cannot wake the receive: " << error.message()
                               << '\n';
}

void ServerImpl::run() {
    bool receiveFailed = false;
    while (!closing_) {
        if (receiveFailed) std::this_thread::sleep_for(ErrorBackOff);
        try {
            Endpoint sender;
            boost::system::error_code error;
            const std::size_t count =
                socket_->receive_from(boost::asio::buffer(buffer_), sender, 0, error);
            if (closing_) return;
            receiveFailed = static_cast<bool>(error);
            check(error, "receive_from");
            if (count > 0) owner_.dataReceived(buffer_.data(), count, sender);
        } catch (const std::exception&) {
            core::Log::singleton() << "error server, end\n";
        }
    }
}

}  // namespace velk::net::udp
