#pragma once
// Probing of quiet TCP connections. A peer whose host vanished (cable pulled, laptop
// asleep) sends no reset: without probes the kernel notices only after hours, and until
// then a vanished terminal keeps the robot and the only terminal worker, and a vanished
// observer keeps the device waiting on a dead link. With these timers a lost peer shows
// as a failed read, handled like any lost connection, within about ten seconds.
//
// Threads: call on the thread that owns the socket (its I/O thread, or before that runs).

#include <boost/asio/ip/tcp.hpp>

namespace velk::net::tcp {

struct KeepAlive {
    static constexpr int IdleSeconds = 5;      // quiet time before the first probe
    static constexpr int IntervalSeconds = 2;  // between unanswered probes
    static constexpr int Probes = 3;           // unanswered probes that end the connection
    // Data the peer never acknowledges ends the connection after as long: the kernel
    // sends no probes while it is still retransmitting.
    static constexpr unsigned UserTimeoutMs = (IdleSeconds + IntervalSeconds * Probes) * 1000;
};

// Switches the probes on. A system that refuses an option keeps the connection without
// it; the refusal is logged.
void enableKeepAlive(boost::asio::ip::tcp::socket& socket);

}  // namespace velk::net::tcp
