#include "velk/net/tcp/keep_alive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include "velk/core/log.h"

namespace velk::net::tcp {

namespace {

template <int Name>
using TcpOption = boost::asio::detail::socket_option::integer<IPPROTO_TCP, Name>;

template <class Option>
void setOption(boost::asio::ip::tcp::socket& socket, const Option& option, const char* name) {
    boost::system::error_code error;
    socket.set_option(option, error);
    if (error)
        core::Log::singleton() << "keepalive: cannot set " << name << ": " << error.message()
                               << '\n';
}

}  // namespace

void enableKeepAlive(boost::asio::ip::tcp::socket& socket) {
    setOption(socket, boost::asio::socket_base::keep_alive(true), "SO_KEEPALIVE");
    setOption(socket, TcpOption<TCP_KEEPIDLE>(KeepAlive::IdleSeconds), "TCP_KEEPIDLE");
    setOption(socket, TcpOption<TCP_KEEPINTVL>(KeepAlive::IntervalSeconds), "TCP_KEEPINTVL");
    setOption(socket, TcpOption<TCP_KEEPCNT>(KeepAlive::Probes), "TCP_KEEPCNT");
    setOption(socket, TcpOption<TCP_USER_TIMEOUT>(static_cast<int>(KeepAlive::UserTimeoutMs)),
              "TCP_USER_TIMEOUT");
}

}  // namespace velk::net::tcp
