// Socket options on Linux (see velk/net/tcp/keep_alive.h for what the timers promise).

#include <netinet/in.h>
#include <netinet/tcp.h>

#include "socket_options.h"
#include "velk/net/tcp/keep_alive.h"

namespace velk::net::platform {

void setKeepAliveTimers(boost::asio::ip::tcp::socket& socket, OptionRefused refused) {
    using tcp::KeepAlive;
    setOption(socket, TcpOption<TCP_KEEPIDLE>(KeepAlive::IdleSeconds), "TCP_KEEPIDLE", refused);
    setOption(socket, TcpOption<TCP_KEEPINTVL>(KeepAlive::IntervalSeconds), "TCP_KEEPINTVL",
              refused);
    setOption(socket, TcpOption<TCP_KEEPCNT>(KeepAlive::Probes), "TCP_KEEPCNT", refused);
    setOption(socket, TcpOption<TCP_USER_TIMEOUT>(static_cast<int>(KeepAlive::UserTimeoutMs)),
              "TCP_USER_TIMEOUT", refused);
}

void reservePort(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& error) {
    // On Linux this lets a restarted device bind while its old connections are in
    // TIME_WAIT; another listener on the port is still refused.
    acceptor.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true), error);
}

}  // namespace velk::net::platform
