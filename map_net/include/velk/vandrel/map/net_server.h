#pragma once
// The UDP server on which the device receives world maps: every "Map" message becomes a map
// object handed to the callback; other messages and framing errors are dropped.
//
// Threads: as udp::Server; xmlReceived() and the callback run on the receiving thread, so
// the callback takes whatever locks its own state needs.
// Ownership: the callback is copied in; a map handed over belongs to whoever keeps it.

#include <boost/function.hpp>
#include <cstdint>

#include "velk/net/udp/xml_server.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace velk::vandrel::map {

class NetServer : public velk::net::udp::XMLServer {
  public:
    using MapReceived = boost::function<void(const math::geometry2d::MapPtr&)>;

    // Opens nothing yet.
    NetServer(std::uint16_t port, MapReceived mapReceived);
    ~NetServer() override;

    // Peers learn nothing from a framing error on a datagram link; it is dropped.
    void error(const std::string& text) override;
    // A "Map" that does not read, or that the callback refuses with velk::core::Exception,
    // writes "e: <message>" to standard error and is dropped. An empty callback raises
    // boost::bad_function_call.
    void xmlReceived(const TiXmlElement& element) override;

  private:
    const MapReceived mapReceived_;
};

}  // namespace velk::vandrel::map
