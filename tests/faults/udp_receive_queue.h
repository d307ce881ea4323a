#pragma once
// The bytes waiting unread in the receive queue of the UDP socket bound to a port of this
// machine, as /proc/net/udp reports them. A test that sends large datagrams one after the
// other waits until the receiver has taken each one, so that the system never drops a
// datagram for want of room in the queue, which would be no fault of the receiver.

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/wait_for.h"

inline std::optional<unsigned long> udpBytesQueued(std::uint16_t port) {
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;  // queues: "TX:RX", in hex
        fields >> slot >> local >> remote >> state >> queues;
        const auto portAt = local.find(':');
        const auto receiveAt = queues.find(':');
        if (portAt == std::string::npos || receiveAt == std::string::npos) continue;
        if (std::stoul(local.substr(portAt + 1), nullptr, 16) != port) continue;
        return std::stoul(queues.substr(receiveAt + 1), nullptr, 16);
    }
    return std::nullopt;
}

// True once nothing waits unread on `port`; false when nothing is bound there or the
// receiver has not caught up within the bounded wait.
inline bool receiverCaughtUp(std::uint16_t port) {
    return waitFor([&] {
        const auto queued = udpBytesQueued(port);
        return queued && *queued == 0;
    });
}
