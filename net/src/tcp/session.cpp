/*
 * Holds a session's current connection behind one mutex: send, close and remoteEndpoint act on it,
 * attach installs one and detach takes it away, leaving the session unconnected.
 */
#include "velk/net/tcp/session.h"

#include "velk/core/exception.h"

namespace velk::net::tcp {

namespace {
const char* const NotConnected = "not connected";
}

void Session::send(const char* bytes, std::size_t count) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // A session that was never attached, or already detached, throws instead of dropping the
    // bytes.
    if (!connection_) throw core::Exception(NotConnected);
    connection_->write(std::string(bytes, count));
}

void Session::close() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // Closing an unconnected session does nothing.
    if (connection_) connection_->close();
}

Session::Endpoint Session::remoteEndpoint() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (!connection_) throw core::Exception(NotConnected);
    return connection_->remoteEndpoint();
}

bool Session::isConnected() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return connection_ != nullptr;
}

boost::shared_ptr<Connection> Session::connection() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    return connection_;
}

void Session::attach(boost::shared_ptr<Connection> connection) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    connection_ = std::move(connection);
}

boost::shared_ptr<Connection> Session::detach() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // Moving out leaves connection_ null, so isConnected turns false and a second detach returns
    // null.
    return std::move(connection_);
}

}  // namespace velk::net::tcp
