#include "velk/terminal/map_line.h"

#include <tinyxml.h>

#include "velk/core/xml_text.h"
#include "velk/terminal/command_messages.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace velk::terminal {

std::string mapLine(const TiXmlElement& element) {
    using velk::core::xml::formatFloat;
    // The robots are read as the device reads them, so a map it would refuse is refused here.
    velk::vandrel::map::registerObjectReaders();
    const auto map = velk::vandrel::math::geometry2d::Map::fromXml(element);

    std::string line = "map:";
    bool first = true;
    for (const auto& [id, object] : map->objects()) {
        const auto* robot = dynamic_cast<const velk::vandrel::map::Vandrel*>(object.get());
        if (!robot) continue;
        const auto pose = robot->pose();
        line += std::string(first ? " " : ", ") + "robot " + core::xml::formatInt(id) + " pose(" +
                formatFloat(pose.position.x()) + ", " + formatFloat(pose.position.y()) + ", " +
                formatFloat(pose.orientation) + ")";
        first = false;
    }
    if (first) line += " no robot";
    // The map reader keeps no task (it is not map information the device reads back), so
    // the device's element is shown as sent.
    if (const TiXmlElement* task = element.FirstChildElement("Task"))
        line += ", task " + compactText(*task);
    return line;
}

}  // namespace velk::terminal
