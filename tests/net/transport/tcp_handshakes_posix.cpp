/*
 * Reads the kernel's IPv4 TCP table and collects the local ports of connections in SYN_SENT whose
 * remote port equals `port`. An unreadable table gives an empty set.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "tcp_handshakes.h"

// Linux's table: "slot local remote state ...", addresses as "HEXADDRESS:HEXPORT", state
// 02 for SYN_SENT.
std::set<unsigned long> handshakingWith(std::uint16_t port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    const auto portOf = [](const std::string& address) {
        // The port is the hex after the colon, e.g. ...:1F90 gives 8080.
        return std::stoul(address.substr(address.find(':') + 1), nullptr, 16);
    };
    std::set<unsigned long> ports;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        // Only the first four fields are read; the rest of the line is ignored.
        fields >> slot >> local >> remote >> state;
        if (state == "02" && portOf(remote) == port) ports.insert(portOf(local));
    }
    return ports;
}
