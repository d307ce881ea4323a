#include "velk/net/tcp/keep_alive.h"

#include "../platform/socket_options.h"
#include "velk/core/log.h"

namespace velk::net::tcp {

namespace {

void logRefusal(const char* option, const boost::system::error_code& error) {
    core::Log::singleton() << "keepalive: cannot set " << option << ": " << error.message() << '\n';
}

}  // namespace

void enableKeepAlive(boost::asio::ip::tcp::socket& socket) {
    boost::system::error_code error;
    socket.set_option(boost::asio::socket_base::keep_alive(true), error);
    if (error) logRefusal("SO_KEEPALIVE", error);
    platform::setKeepAliveTimers(socket, logRefusal);
}

}  // namespace velk::net::tcp
