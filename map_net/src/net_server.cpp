/*
 * Turns each received "Map" element into a Map with Map::fromXml and passes it to the callback,
 * ignoring every other element and every framing error.
 */
#include "velk/vandrel/map/net_server.h"

#include <tinyxml.h>

#include <iostream>

#include "velk/core/exception.h"

namespace velk::vandrel::map {

NetServer::NetServer(std::uint16_t port, MapReceived mapReceived)
    : XMLServer(port), mapReceived_(std::move(mapReceived)) {}

NetServer::~NetServer() {
    close();
}

void NetServer::error(const std::string&) {}

void NetServer::xmlReceived(const TiXmlElement& element) {
    if (element.ValueStr() != "Map") return;
    try {
        mapReceived_(math::geometry2d::Map::fromXml(element));
    } catch (const velk::core::Exception& e) {
        std::cerr << "e: " << e.what() << std::endl;
    }
}

}  // namespace velk::vandrel::map
