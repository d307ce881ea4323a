/*
 * Asks Windows for its IPv4 TCP table and returns the local ports of rows in SYN_SENT whose remote
 * port equals `port`. A failure other than a short buffer yields an empty set.
 */
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <vector>

#include "tcp_handshakes.h"

// Windows' table of IPv4 connections, ports in network byte order in the low 16 bits.
std::set<unsigned long> handshakingWith(std::uint16_t port) {
    std::vector<unsigned char> table;
    ULONG size = 0;
    DWORD result = ERROR_INSUFFICIENT_BUFFER;
    // The first call, with size 0, reports the size it needs; the loop retries while the table
    // grows between calls.
    while (result == ERROR_INSUFFICIENT_BUFFER) {
        table.resize(size);
        result = GetTcpTable(reinterpret_cast<PMIB_TCPTABLE>(table.data()), &size, FALSE);
    }
    std::set<unsigned long> ports;
    if (result != NO_ERROR) return ports;
    const auto* rows = reinterpret_cast<const MIB_TCPTABLE*>(table.data());
    for (DWORD i = 0; i < rows->dwNumEntries; ++i) {
        const MIB_TCPROW& row = rows->table[i];
        if (row.dwState == MIB_TCP_STATE_SYN_SENT &&
            ntohs(static_cast<u_short>(row.dwRemotePort)) == port)
            ports.insert(ntohs(static_cast<u_short>(row.dwLocalPort)));
    }
    return ports;
}
