#pragma once
// The connections of this machine still handshaking (SYN sent, no answer yet), from the
// system's own table of TCP connections: how a test sees a client's connect attempts to a
// listener that leaves them unanswered.

#include <cstdint>
#include <set>

// The local ports of the connections handshaking with `port` on any address.
std::set<unsigned long> handshakingWith(std::uint16_t port);
