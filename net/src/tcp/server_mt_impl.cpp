#include "velk/net/tcp/server_mt_impl.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <limits>
#include <string>

#include "../platform/socket_options.h"
#include "../socket_step.h"
#include "velk/core/exception.h"
#include "velk/core/log.h"
#include "velk/core/time.h"

namespace velk::net::tcp {

namespace {
// After a failed accept (out of descriptors, for instance) the next one is tried this
// much later instead of never.
constexpr std::chrono::milliseconds AcceptRetryDelay{100};
}  // namespace

ServerMTImpl::ServerMTImpl(std::uint16_t port, std::uint32_t reconnectWait,
                           std::uint32_t workerCount, Session::Pointer prototype)
    : port_(port), reconnectWait_(reconnectWait), prototype_(std::move(prototype)) {
    for (std::uint32_t i = 0; i < workerCount; ++i)
        workers_.push_back(std::make_unique<Worker>(*this, queue_));
}

ServerMTImpl::~ServerMTImpl() {
    close();
}

void ServerMTImpl::open() {
    if (acceptor_) return;
    try {
        if (closed_) throw core::Exception("the server was closed");
        namespace ip = boost::asio::ip;
        auto acceptor = std::make_unique<ip::tcp::acceptor>(io_);
        boost::system::error_code error;
        check(acceptor->open(ip::tcp::v4(), error), "open");
        platform::reservePort(*acceptor, error);
        check(error, "set_option");
        check(acceptor->bind({ip::address_v4::any(), port_}, error), "bind");
        check(acceptor->listen(std::numeric_limits<int>::max(), error), "listen");
        boundPort_ = acceptor->local_endpoint(error).port();
        acceptor_ = std::move(acceptor);
    } catch (const std::exception& e) {
        throw core::Exception(std::string("Could not open tcp server: ") + e.what());
    }
    work_.emplace(io_.get_executor());
    startAccept();
    try {
        for (auto& worker : workers_) worker->start();
        start();
    } catch (const std::exception& e) {
        // The I/O thread starts last, so none runs: this thread may stop accepting itself.
        closing_ = true;
        stopAccepting();
        shutDown();
        throw core::Exception(std::string("Could not open tcp server: ") + e.what());
    }
}

void ServerMTImpl::close() {
    if (!acceptor_) return;
    closing_ = true;
    runOnIoThread([this] { stopAccepting(); });
    shutDown();
}

void ServerMTImpl::stopAccepting() {
    boost::system::error_code ignored;
    acceptor_->close(ignored);
    acceptRetry_.cancel();
}

void ServerMTImpl::shutDown() {
    queue_.abort();
    // A worker between its closing check and pop() missed the abort; it leaves on this.
    for (std::size_t i = 0; i < workers_.size(); ++i) queue_.push(nullptr);
    {
        boost::lock_guard<boost::mutex> lock(waitingMutex_);
        for (const auto& session : waiting_)
            if (const auto connection = session->connection()) connection->wake();
    }
    // Workers before the I/O thread: their sessions' sockets are closed on it. Every
    // session is closed before the first worker is waited for, so that their writes
    // drain side by side.
    for (auto& worker : workers_) worker->closeSession();
    for (auto& worker : workers_) worker->stop();
    work_.reset();
    io_.stop();
    Thread::stop();
    // No thread runs the I/O service any more. Sessions never served may outlive the
    // server in other hands; their sockets must not outlive the service.
    for (const auto& session : queue_.takeAll())
        if (const auto connection = session ? session->detach() : nullptr)
            connection->closeSocket();
    acceptor_.reset();
    boundPort_ = 0;
    closed_ = true;
}

void ServerMTImpl::run() {
    io_.run();
}

template <class Work>
void ServerMTImpl::runOnIoThread(Work work) {
    std::promise<void> done;
    boost::asio::post(io_, [&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

void ServerMTImpl::startAccept() {
    acceptor_->async_accept([this](const boost::system::error_code& error, Socket socket) {
        accepted(error, std::move(socket));
    });
}

void ServerMTImpl::accepted(const boost::system::error_code& error, Socket socket) {
    if (closing_ || error == boost::asio::error::operation_aborted) return;
    if (error) {
        core::Log::singleton() << "accept failed: " << error.message() << '\n';
        acceptRetry_.expires_after(AcceptRetryDelay);
        acceptRetry_.async_wait([this](const boost::system::error_code& waitError) {
            if (!waitError && !closing_) startAccept();
        });
        return;
    }
    try {
        if (!(takeoverEnabled() && handOver(socket)))
            queue_.push(prototype_->clone(std::move(socket)));
    } catch (const std::exception& e) {
        // The peer may be gone already; the next accept must still happen.
        core::Log::singleton() << "accept failed: " << e.what() << '\n';
    }
    startAccept();
}

bool ServerMTImpl::handOver(Socket& socket) {
    boost::system::error_code error;
    const auto remote = socket.remote_endpoint(error);
    check(error, "remote_endpoint");
    boost::lock_guard<boost::mutex> lock(waitingMutex_);
    for (const auto& session : waiting_) {
        const auto connection = session->connection();
        // Same address (IPv6: with scope id); the port of a new connection differs. A
        // session closed on our side is leaving the wait, not taken over.
        if (connection && !connection->closeRequested() &&
            connection->remoteEndpoint().address() == remote.address()) {
            connection->replaceSocket(std::move(socket));
            return true;
        }
    }
    return false;
}

// Membership of the waiting set for one takeover wait.
class ServerMTImpl::WaitingEntry {
  public:
    WaitingEntry(ServerMTImpl& server, Session::Pointer session)
        : server_(server), session_(std::move(session)) {
        boost::lock_guard<boost::mutex> lock(server_.waitingMutex_);
        server_.waiting_.insert(session_);
    }
    ~WaitingEntry() {
        boost::lock_guard<boost::mutex> lock(server_.waitingMutex_);
        server_.waiting_.erase(session_);
    }

  private:
    ServerMTImpl& server_;
    const Session::Pointer session_;
};

bool ServerMTImpl::awaitTakeover(const Session::Pointer& session, Connection& connection) {
    // Closed on our side (the session's own close, or the server's): nobody comes back.
    if (connection.closeRequested()) {
        session->stateChanged(ConnectionLost);
        return false;
    }
    {
        // Waiting before the session hears of the loss: a peer that comes back at once
        // is not missed.
        const WaitingEntry entry(*this, session);
        session->stateChanged(ConnectionLost);
        connection.awaitReplacement(core::getTimeoutXTime(reconnectWait_),
                                    [&] { return closing_.load() || connection.closeRequested(); });
    }
    // A takeover between the deadline and leaving the waiting set still counts.
    return connection.replaced();
}

}  // namespace velk::net::tcp
