#pragma once
// Ports on 127.0.0.1 that nothing uses right now, as the system hands them out, so that
// a launcher runs beside another one (or beside anything else) without a clash. A port may
// be taken again between the look and its use; the launcher then fails with the program's
// own message about it.

#include <cstdint>

namespace tavrin::launch {

std::uint16_t freeTcpPort();
// The first of `count` consecutive UDP ports that are all free.
std::uint16_t freeUdpPorts(int count = 1);

}  // namespace tavrin::launch
