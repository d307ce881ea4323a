#pragma once
// Probing of quiet TCP connections. A peer whose host vanished (cable pulled, laptop
// asleep) sends no reset: without probes the kernel notices only after hours, and until
// then a vanished terminal keeps the robot and the only terminal worker, and a vanished
// observer keeps the device waiting on a dead link. A network that stalls and comes back
// (Wi-Fi roaming, a busy access point) is no loss, though: a terminal keeps its robot
// through it, and the observer link stays.
//
// How Linux applies these timers: a probe goes once nothing was received for
// IdleSeconds, then every IntervalSeconds while unanswered. With TCP_USER_TIMEOUT set the
// probe count is not used: the connection ends at the first probe time at which
// UserTimeoutMs have passed since the peer was last heard and a probe is unanswered. While
// data of ours is unacknowledged no probes go; the data ends the connection UserTimeoutMs
// after it was first sent. A connection that ends so reads as failed, handled like any
// lost connection. Hence, with 10 s, 5 s and 45 s:
// - a vanished peer ends a quiet connection 45 s after it was last heard (the kernel's
//   timers run up to a second late), so within about 46 s of vanishing; data we send
//   it afterwards ends the connection 45 s after that send instead (a terminal gets
//   none unasked; the observer hears of terminals coming and going);
// - a stall ends no quiet connection if it lasts at most 30 s: a peer that answers is
//   heard at least every IdleSeconds, and the last probe that can still save the
//   connection goes 40 s after it was last heard;
// - a stall with data of ours in flight ends no connection if it lasts at most about 22 s:
//   the retransmission after it comes at most about as long after it as it lasted.
//
// Windows sets the same idle time and interval, the same probe count where it can (Windows
// 10 1703 on; before, it sends 10 probes, so a quiet connection to a vanished peer ends
// 60 s after it was last heard) and the same limit on unacknowledged data (TCP_MAXRT);
// docs/windows.md says more.
//
// Threads: call on the thread that owns the socket (its I/O thread, or before that runs).

#include <boost/asio/ip/tcp.hpp>

namespace velk::net::tcp {

struct KeepAlive {
    static constexpr int IdleSeconds = 10;     // quiet time before the first probe
    static constexpr int IntervalSeconds = 5;  // between unanswered probes
    // Unanswered probes that end the connection where the user timeout is refused: as many
    // as end it at the same time as the user timeout does.
    static constexpr int Probes = 7;
    // Data the peer never acknowledges ends the connection after as long.
    static constexpr unsigned UserTimeoutMs = (IdleSeconds + IntervalSeconds * Probes) * 1000;
};

// Switches the probes on. A system that refuses an option keeps the connection without
// it; the refusal is logged.
void enableKeepAlive(boost::asio::ip::tcp::socket& socket);

}  // namespace velk::net::tcp
