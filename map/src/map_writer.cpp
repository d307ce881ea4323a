/*
 * Writes a map back as a "Map" element with the child layout Map::fromXml reads: Workspace, then
 * Objects, then the information items and the task.
 */
#include <tinyxml.h>

#include "velk/vandrel/math/geometry2d/map.h"
#include "xml_attributes.h"

namespace velk::vandrel::math::geometry2d {

namespace {

// Items whose toXml() gives no element are left out.
void appendChild(TiXmlElement& parent, std::unique_ptr<TiXmlElement> child) {
    if (child) parent.LinkEndChild(child.release());
}

}  // namespace

std::unique_ptr<TiXmlElement> toXml(const Map& map, const MapInfo* task, const ObjectPtr& robot) {
    auto root = std::make_unique<TiXmlElement>("Map");
    // A negative id is left out, so the element then carries no id.
    if (map.id() >= 0) xml::writeInt(*root, "id", map.id());

    auto workspace = std::make_unique<TiXmlElement>("Workspace");
    appendChild(*workspace, map.workspace().toXml());
    appendChild(*root, std::move(workspace));

    auto objects = std::make_unique<TiXmlElement>("Objects");
    // The robot, when given, comes before the map's own objects.
    if (robot) appendChild(*objects, robot->toXml());
    for (const auto& entry : map.objects()) appendChild(*objects, entry.second->toXml());
    appendChild(*root, std::move(objects));

    for (const auto& entry : map.information()) appendChild(*root, entry.second->toXml());
    // The task goes last, after every information item.
    if (task) appendChild(*root, task->toXml());
    return root;
}

}  // namespace velk::vandrel::math::geometry2d
