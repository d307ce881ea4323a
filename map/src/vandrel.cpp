/*
 * The robot as a Circle of fixed radius kRadius with an orientation, written as a "Vandrel"
 * element holding id, centre and a "theta" attribute that readVandrel reads back.
 */
#include "velk/vandrel/map/vandrel.h"

#include <tinyxml.h>

#include "xml_attributes.h"

namespace velk::vandrel::map {

namespace xml = velk::vandrel::math::geometry2d::xml;

Vandrel::Vandrel() : Circle({}, kRadius) {}

Vandrel::Vandrel(const velk::math::Vector2f& center, float orientation) : Circle(center, kRadius) {
    setOrientation(orientation);
}

boost::shared_ptr<velk::vandrel::math::geometry2d::Object> Vandrel::clone() const {
    return cloneOf(*this);
}

std::unique_ptr<TiXmlElement> Vandrel::toXml() const {
    auto element = centerElement("Vandrel", true);
    xml::writeFloat(*element, "theta", orientation());
    return element;
}

}  // namespace velk::vandrel::map
