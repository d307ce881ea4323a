/*
 * A Circle fixed at radius 790 that clones as its own kind and always writes its id under element
 * "Drehteil".
 */
#include "velk/vandrel/map/drehteil.h"

#include <tinyxml.h>

namespace velk::vandrel::map {

Drehteil::Drehteil() : Circle({}, kRadius) {}

boost::shared_ptr<velk::vandrel::math::geometry2d::Object> Drehteil::clone() const {
    return cloneOf(*this);
}

std::unique_ptr<TiXmlElement> Drehteil::toXml() const {
    return centerElement("Drehteil", true);
}

}  // namespace velk::vandrel::map
