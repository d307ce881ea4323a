/*
 * Turns on keepalive for a TCP socket: SO_KEEPALIVE first, then the platform's keepalive timers,
 * with any refusal reported to logRefusal, which logs the option and the system's message.
 */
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
    platform::setOption(socket, boost::asio::socket_base::keep_alive(true), "SO_KEEPALIVE",
                        logRefusal);
    platform::setKeepAliveTimers(socket, logRefusal);
}

}  // namespace velk::net::tcp
