#pragma once
// The socket options whose names and meaning differ between systems, one source file per
// system (socket_options_posix.cpp, socket_options_windows.cpp).
//
// Threads: call on the thread that owns the socket, before or on its I/O thread.

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace velk::net::platform {

// Told of each option the system refuses; the connection then keeps going without it.
using OptionRefused = void (*)(const char* option, const boost::system::error_code& error);

// A TCP-level integer option by the system's number.
template <int Name>
using TcpOption = boost::asio::detail::socket_option::integer<IPPROTO_TCP, Name>;

// Sets `option`, named `name`, and tells `refused` when the system refuses it. An option
// the system may lack (`mayBeLacking`) is not told when it is unknown there: the fallback
// its caller names applies.
template <class Option>
void setOption(boost::asio::ip::tcp::socket& socket, const Option& option, const char* name,
               OptionRefused refused, bool mayBeLacking = false) {
    boost::system::error_code error;
    socket.set_option(option, error);
    const bool lacking = error == boost::asio::error::no_protocol_option;
    if (error && !(mayBeLacking && lacking)) refused(name, error);
}

// Sets the probe timers of tcp::KeepAlive on a socket whose keepalive is switched on, and
// the time after which data the peer never acknowledges ends the connection.
void setKeepAliveTimers(boost::asio::ip::tcp::socket& socket, OptionRefused refused);

// Makes an open, unbound listener's port its own: it binds while connections of an earlier
// listener on the port still linger, and no other program binds the port while it listens.
void reservePort(boost::asio::ip::tcp::acceptor& acceptor, boost::system::error_code& error);

}  // namespace velk::net::platform
