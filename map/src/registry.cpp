/*
 * Holds the process-wide object and information registries, each created on first use, and builds
 * an object from an element by its name.
 */
#include "velk/vandrel/math/geometry2d/registry.h"

#include <tinyxml.h>

#include "velk/math/exception.h"
#include "velk/vandrel/math/geometry2d/circle.h"
#include "velk/vandrel/math/geometry2d/rectangle.h"

namespace velk::vandrel::math::geometry2d {

ObjectRegistry& objectRegistry() {
    static ObjectRegistry registry;
    return registry;
}

InformationRegistry& informationRegistry() {
    static InformationRegistry registry;
    return registry;
}

ObjectPtr createObject(const TiXmlElement& element) {
    const std::string& name = element.ValueStr();
    // Rect and Circle are matched before the registry, so registry entries under those names are
    // never used; an unknown name throws with that name.
    if (name == "Rect") return readRectangle(element);
    if (name == "Circle") return readCircle(element);
    if (const auto reader = objectRegistry().find(name)) return reader(element);
    throw velk::math::Exception(velk::math::Exception::Message,
                                "Element is not a known object: " + name);
}

}  // namespace velk::vandrel::math::geometry2d
