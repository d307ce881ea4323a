#include "tavrin/observer/link_server.h"

#include <boost/asio/post.hpp>
#include <limits>

#include "served_link.h"
#include "velk/core/exception.h"
#include "velk/core/log.h"

namespace tavrin::observer {

namespace {
// After a failed accept (out of descriptors, say) the next one is tried this much later.
constexpr std::chrono::milliseconds AcceptRetryDelay{100};
}  // namespace

LinkServer::LinkServer(std::uint16_t port, std::chrono::milliseconds announceDeadline,
                       LinkListener& listener)
    : port_(port), announceDeadline_(announceDeadline), listener_(listener) {}

LinkServer::~LinkServer() { close(); }

void LinkServer::open() {
    if (acceptor_) return;
    namespace ip = boost::asio::ip;
    try {
        if (closing_) throw velk::core::Exception("the server was closed");
        acceptor_.emplace(io_);
        acceptor_->open(ip::tcp::v4());
        acceptor_->set_option(ip::tcp::acceptor::reuse_address(true));
        acceptor_->bind({ip::address_v4::any(), port_});
        acceptor_->listen(std::numeric_limits<int>::max());
        boundPort_ = acceptor_->local_endpoint().port();
        startAccept();
        thread_ = std::thread([this] { serve(); });
    } catch (const std::exception& error) {
        acceptor_.reset();
        boundPort_ = 0;
        throw velk::core::Exception(std::string("Could not open tcp server: ") + error.what());
    }
}

void LinkServer::close() {
    if (!thread_.joinable()) return;
    // Once nothing is pending any more (the accept, the reads and the timers all end
    // aborted and start nothing new), the I/O thread's run() returns.
    boost::asio::post(io_, [this] {
        closing_ = true;
        boost::system::error_code ignored;
        acceptor_->close(ignored);
        acceptRetry_.cancel();
        for (const auto& [id, link] : links_) link->close();
        links_.clear();
    });
    thread_.join();
    acceptor_.reset();
    boundPort_ = 0;
}

void LinkServer::serve() {
    for (;;) {
        try {
            io_.run();
            return;
        } catch (const std::exception& error) {
            // A listener that failed on one link; the others are still served.
            velk::core::Log::singleton() << "link server: " << error.what() << '\n';
        }
    }
}

void LinkServer::startAccept() {
    acceptor_->async_accept(
        [this](const boost::system::error_code& error, boost::asio::ip::tcp::socket socket) {
            accepted(error, std::move(socket));
        });
}

void LinkServer::accepted(const boost::system::error_code& error,
                          boost::asio::ip::tcp::socket socket) {
    if (closing_ || error == boost::asio::error::operation_aborted) return;
    if (error) {
        velk::core::Log::singleton() << "accept failed: " << error.message() << '\n';
        acceptRetry_.expires_after(AcceptRetryDelay);
        acceptRetry_.async_wait([this](const boost::system::error_code& waitError) {
            if (!waitError && !closing_) startAccept();
        });
        return;
    }
    // The next accept first: whatever this link does, the port goes on accepting.
    startAccept();
    boost::system::error_code endpointError;
    const auto peer = socket.remote_endpoint(endpointError);
    // A peer already gone was never a link: nothing to report.
    if (endpointError) return;
    const std::uint64_t id = nextLink_++;
    auto link = std::make_shared<ServedLink>(id, std::move(socket), listener_,
                                             [this](std::uint64_t ended) { links_.erase(ended); });
    links_.emplace(id, link);
    link->start(peer, announceDeadline_);
}

}  // namespace tavrin::observer
