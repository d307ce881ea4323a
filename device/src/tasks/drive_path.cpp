#include "velk/vandrel/map/task/drive_path.h"

#include <tinyxml.h>

#include <string>
#include <utility>

#include "velk/core/xml_text.h"

namespace velk::vandrel::map::task {

velk::math::Vector<float, 2> DrivePath::waypoint() const {
    std::lock_guard<std::mutex> lock(waypointMutex_);
    return waypoint_;
}

void DrivePath::setWaypoint(const velk::math::Vector<float, 2>& waypoint) {
    std::lock_guard<std::mutex> lock(waypointMutex_);
    waypoint_ = waypoint;
}

std::unique_ptr<TiXmlElement> DrivePath::toXml() const {
    const velk::math::Vector<float, 2> target = waypoint();
    auto detail = std::make_unique<TiXmlElement>("DrivePath");
    // The number helpers, not TinyXML's own conversion: it follows the process's C locale,
    // which a host may have switched to one that writes a decimal comma.
    detail->SetAttribute(std::string("waypointX"),
                         velk::core::xml::formatFloat(target.x(), WaypointDigits));
    detail->SetAttribute(std::string("waypointY"),
                         velk::core::xml::formatFloat(target.y(), WaypointDigits));
    return taskElement(std::move(detail));
}

}  // namespace velk::vandrel::map::task
