/*
 * A puck is a Circle of fixed radius kRadius, starting at the origin, written as a "Puck" element
 * that always carries its id.
 */
#include "velk/vandrel/map/puck.h"

#include <tinyxml.h>

namespace velk::vandrel::map {

Puck::Puck() : Circle({}, kRadius) {}

boost::shared_ptr<velk::vandrel::math::geometry2d::Object> Puck::clone() const {
    return cloneOf(*this);
}

std::unique_ptr<TiXmlElement> Puck::toXml() const {
    return centerElement("Puck", true);
}

}  // namespace velk::vandrel::map
