// Socket options on Windows (see velk/net/tcp/keep_alive.h for what the timers promise;
// docs/windows.md for what Windows guarantees of them).

// mstcpip.h needs winsock2.h before it, which Asio includes.
// clang-format off
#include "socket_options.h"
#include <mstcpip.h>
// clang-format on

#include "velk/net/tcp/keep_alive.h"

namespace velk::net::platform {

namespace {

// Option numbers of Windows' ws2ipdef.h that the cross compiler's headers lack.
constexpr int TcpMaxRetransmissionSeconds = 5;  // TCP_MAXRT
constexpr int TcpKeepAliveCount = 16;           // TCP_KEEPCNT, Windows 10 1703 and later

}  // namespace

void setKeepAliveTimers(boost::asio::ip::tcp::socket& socket, OptionRefused refused) {
    using tcp::KeepAlive;
    // Idle time and interval, on every Windows since 2000.
    tcp_keepalive timers{1, KeepAlive::IdleSeconds * 1000, KeepAlive::IntervalSeconds * 1000};
    DWORD returned = 0;
    if (WSAIoctl(socket.native_handle(), SIO_KEEPALIVE_VALS, &timers, sizeof timers, nullptr, 0,
                 &returned, nullptr, nullptr) != 0)
        refused("SIO_KEEPALIVE_VALS",
                boost::system::error_code(WSAGetLastError(), boost::system::system_category()));
    // Where the count cannot be set, Windows sends 10 probes: the connection then ends 60 s
    // after the peer was last heard rather than 45 s.
    setOption(socket, TcpOption<TcpKeepAliveCount>(KeepAlive::Probes), "TCP_KEEPCNT", refused,
              true);
    // Where it is lacking (Wine has none), unacknowledged data ends the connection after
    // the system's own retransmission limit instead.
    setOption(socket, TcpOption<TcpMaxRetransmissionSeconds>(KeepAlive::UserTimeoutMs / 1000),
              "TCP_MAXRT", refused, true);
}

void reservePort(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& error) {
    // SO_REUSEADDR would let any other program bind the same port and take the terminals'
    // connections. The exclusive use still binds while old connections close.
    using ExclusiveAddressUse =
        boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
    acceptor.set_option(ExclusiveAddressUse(true), error);
}

}  // namespace velk::net::platform
