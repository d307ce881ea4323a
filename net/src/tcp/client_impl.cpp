#include "velk/net/tcp/client_impl.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/make_shared.hpp>
#include <exception>

#include "guarded_callback.h"
#include "velk/core/exception.h"
#include "velk/core/log.h"

namespace velk::net::tcp {

namespace {
// Each connect attempt, the first and every reconnect, is given this long.
constexpr std::chrono::milliseconds AttemptTimeout{2000};
// Pause after a refused attempt, a failed resolution, a session callback that threw or a
// connection that broke within BriefLink of coming up (a failure that repeats must not
// spin, nor must a peer that accepts and drops every connection); a timed-out attempt is
// retried at once, having waited already, and so is a connection that held.
constexpr std::chrono::milliseconds RetryDelay{400};
constexpr std::chrono::milliseconds NoDelay{0};
constexpr std::chrono::seconds BriefLink{1};
// Whatever happens, attempts start at least this far apart: at most five a second.
constexpr std::chrono::milliseconds AttemptSpacing{200};
}  // namespace

// One connect attempt with its time limit; whichever of the two completes first settles
// it, the other then does nothing.
struct ClientImpl::Attempt {
    explicit Attempt(boost::asio::io_context& io) : socket(io), timer(io) {}
    Session::Socket socket;
    boost::asio::steady_timer timer;
    bool settled = false;
};

ClientImpl::ClientImpl(std::string host, std::uint16_t port, Session::Pointer session)
    : port_(port), host_(std::move(host)), session_(std::move(session)) {}

ClientImpl::ClientImpl(Session::Pointer session)
    : ClientImpl(std::string(), 0, std::move(session)) {}

ClientImpl::~ClientImpl() {
    destroying_ = true;
    close();
}

void ClientImpl::connect() {
    if (session_->isConnected()) return;
    // While reconnecting, the client thread owns the I/O service this would replace.
    if (running())
        throw core::Exception("the client is running already; close it before connecting again");
    // What is bound to the previous I/O service goes before it.
    attempt_.reset();
    retryTimer_.reset();
    work_.reset();
    io_ = std::make_unique<boost::asio::io_context>();
    work_.emplace(io_->get_executor());
    retryTimer_ = std::make_unique<boost::asio::steady_timer>(*io_);
    closing_ = false;
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        firstConnect_ = FirstConnect::Pending;
        lastError_.clear();
    }
    startAttempt();  // a resolution failure reaches the caller from here
    start();

    boost::unique_lock<boost::mutex> lock(mutex_);
    settled_.wait(lock, [this] { return firstConnect_ != FirstConnect::Pending; });
    if (firstConnect_ == FirstConnect::Failed) {
        const std::string reason = lastError_;
        lock.unlock();
        stopThread();
        releaseSockets();
        throw core::Exception("Could not connect to host: " + reason);
    }
    core::Log::singleton() << "all clear\n";
}

void ClientImpl::close() {
    closing_ = true;
    stopThread();
    // The sockets are released whatever the session makes of it.
    if (session_->isConnected()) guardedCallback([this] { session_->stateChanged(Disconnected); });
    releaseSockets();
}

void ClientImpl::releaseSockets() {
    // Only once the client thread has ended may this thread touch the sockets.
    if (attempt_) {
        boost::system::error_code ignored;
        attempt_->socket.close(ignored);
        attempt_.reset();
    }
    if (const auto connection = session_->detach()) connection->closeSocket();
}

void ClientImpl::stopThread() {
    if (io_) io_->stop();
    Thread::stop();
}

void ClientImpl::run() {
    try {
        io_->run();
    } catch (const std::exception& e) {
        guardedCallback([&] { session_->error(e.what()); });
        settleFirstConnect(FirstConnect::Failed, e.what());
    }
    core::Log::singleton() << "ClientImpl::run() will exit soon...\n";
}

boost::asio::ip::tcp::endpoint ClientImpl::resolve() {
    boost::asio::ip::tcp::resolver resolver(*io_);
    boost::system::error_code error;
    const auto results =
        resolver.resolve(boost::asio::ip::tcp::v4(), host_, std::to_string(port_),
                         boost::asio::ip::tcp::resolver::address_configured, error);
    if (error) throw boost::system::system_error(error, "resolve");
    return *results.begin();
}

void ClientImpl::startAttempt() {
    lastAttemptAt_ = Clock::now();
    const auto endpoint = resolve();
    auto attempt = boost::make_shared<Attempt>(*io_);
    attempt_ = attempt;
    attempt->socket.async_connect(endpoint,
                                  [this, attempt](const boost::system::error_code& error) {
                                      if (attempt->settled) return;
                                      attempt->settled = true;
                                      attempt->timer.cancel();
                                      if (error)
                                          attemptFailed(error.message(), RetryDelay);
                                      else
                                          connected(std::move(attempt->socket));
                                  });
    attempt->timer.expires_after(AttemptTimeout);
    attempt->timer.async_wait([this, attempt](const boost::system::error_code& error) {
        if (error || attempt->settled) return;
        attempt->settled = true;
        boost::system::error_code ignored;
        attempt->socket.close(ignored);
        attemptFailed("connect timeout", NoDelay);
    });
}

void ClientImpl::reconnect() {
    try {
        startAttempt();
    } catch (const std::exception& e) {
        // A name that does not resolve now may resolve later: keep trying until closed.
        guardedCallback([&] { session_->error(e.what()); });
        breakUp(RetryDelay);
    }
}

void ClientImpl::attemptFailed(const std::string& reason, Milliseconds retryAfter) {
    if (settleFirstConnect(FirstConnect::Failed, reason)) return;
    {
        boost::lock_guard<boost::mutex> lock(mutex_);
        lastError_ = reason;
    }
    breakUp(retryAfter);
}

void ClientImpl::connected(Session::Socket socket) {
    boost::shared_ptr<Connection> connection;
    try {
        connection = boost::make_shared<Connection>(std::move(socket));
    } catch (const boost::system::system_error& e) {  // the peer is gone already
        attemptFailed(e.what(), RetryDelay);
        return;
    }
    session_->attach(connection);
    connectedAt_ = Clock::now();
    if (const auto failure = guardedCallback([this] { session_->stateChanged(Connected); })) {
        disconnected(*failure, RetryDelay);
        return;
    }
    readNext(connection);
    settleFirstConnect(FirstConnect::Succeeded, std::string());
}

void ClientImpl::readNext(const boost::shared_ptr<Connection>& connection) {
    connection->asyncReceive(
        session_->buffer(), Session::bufferSize,
        [this, connection](const boost::system::error_code& error, std::size_t count) {
            received(connection, error, count);
        });
}

void ClientImpl::received(const boost::shared_ptr<Connection>& connection,
                          const boost::system::error_code& error, std::size_t count) {
    if (closing_ || session_->connection() != connection) return;
    if (error) {
        const std::string reason = "read failed: " + error.message();
        guardedCallback([&] { session_->error(reason); });
        disconnected(reason, Clock::now() - connectedAt_ < BriefLink ? RetryDelay : NoDelay);
        return;
    }
    if (const auto failure =
            guardedCallback([&] { session_->dataReceived(session_->buffer(), count); })) {
        disconnected(*failure, RetryDelay);
        return;
    }
    readNext(connection);
}

void ClientImpl::disconnected(const std::string& reason, Milliseconds retryAfter) {
    guardedCallback([this] { session_->stateChanged(Disconnected); });
    attemptFailed(reason, retryAfter);
}

void ClientImpl::breakUp(Milliseconds retryAfter) {
    if (destroying_ || closing_) return;
    if (const auto connection = session_->detach()) connection->closeSocket();
    retryTimer_->expires_at(std::max(Clock::now() + retryAfter, lastAttemptAt_ + AttemptSpacing));
    retryTimer_->async_wait([this](const boost::system::error_code& error) {
        if (!error && !closing_) reconnect();
    });
}

bool ClientImpl::settleFirstConnect(FirstConnect outcome, const std::string& reason) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (firstConnect_ != FirstConnect::Pending) return false;
    firstConnect_ = outcome;
    lastError_ = reason;
    settled_.notify_all();
    return true;
}

}  // namespace velk::net::tcp
