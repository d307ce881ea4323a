/*
 * Reads the map-specific object kinds from XML and registers their readers with the object
 * registry. Once registerObjectReaders has run, createObject can build Vandrel, Puck, UloRect and
 * Drehteil elements.
 */
#include "velk/vandrel/map/object_readers.h"

#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/registry.h"
#include "xml_attributes.h"

namespace velk::vandrel::map {

namespace {

// A disc whose radius its kind fixes: only its id and centre travel in XML.
template <class Kind>
ObjectPtr readPlacedDisc(const TiXmlElement& element) {
    auto disc = boost::make_shared<Kind>();
    disc->readCenterXml(element);
    return disc;
}

}  // namespace

ObjectPtr readVandrel(const TiXmlElement& element) {
    auto robot = readPlacedDisc<Vandrel>(element);
    // A Vandrel also needs a "theta" attribute, its orientation, which Vandrel::toXml writes.
    robot->setOrientation(velk::vandrel::math::geometry2d::xml::requiredFloat(element, "theta"));
    return robot;
}

ObjectPtr readPuck(const TiXmlElement& element) {
    return readPlacedDisc<Puck>(element);
}

ObjectPtr readUloRect(const TiXmlElement& element) {
    auto zone = boost::make_shared<UloRect>();
    // A UloRect is read by its readXml rather than from a centre.
    zone->readXml(element);
    return zone;
}

ObjectPtr readDrehteil(const TiXmlElement& element) {
    return readPlacedDisc<Drehteil>(element);
}

void registerObjectReaders() {
    auto& registry = velk::vandrel::math::geometry2d::objectRegistry();
    registry.add("Vandrel", &readVandrel);
    // These names must be added before any map holding them is read; "Rect" and "Circle" need no
    // entry, since createObject reads them itself.
    registry.add("Puck", &readPuck);
    registry.add("UloRect", &readUloRect);
    registry.add("Drehteil", &readDrehteil);
}

}  // namespace velk::vandrel::map
