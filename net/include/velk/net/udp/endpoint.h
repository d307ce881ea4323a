#pragma once
// The address and port of a datagram's sender or destination.

#include <boost/asio/ip/udp.hpp>

namespace velk::net::udp {

using Endpoint = boost::asio::ip::udp::endpoint;

}  // namespace velk::net::udp
