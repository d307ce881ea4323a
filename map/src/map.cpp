/*
 * Builds a map from a TinyXML element and keeps its workspace, its objects by id, one selected
 * object held apart from the rest, and named information items. fromXml reads the id, then hands
 * each child to readChild, which dispatches Workspace, Objects and any name found in the
 * information registry, and ignores everything else. select and deselect move one object between
 * the id table and the selection, and addObject keeps that split. isPathFree tests a straight move
 * against the objects in the table.
 */
#include "velk/vandrel/math/geometry2d/map.h"

#include <tinyxml.h>

#include <charconv>

#include "velk/core/exception.h"
#include "velk/math/exception.h"
#include "velk/vandrel/math/exception.h"
#include "velk/vandrel/math/geometry2d/registry.h"

namespace velk::vandrel::math::geometry2d {

namespace {

// A decimal int read as scanf's "%d" reads it (leading blanks, an optional sign, digits,
// anything after them ignored), but without the locale and without undefined behaviour:
// text without digits, or a number out of range, gives `fallback`.
int scanInt(const std::string& text, int fallback) {
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos) return fallback;
    const char* first = text.data() + start;
    const char* const last = text.data() + text.size();
    // from_chars takes '-' but not '+'; "+-1" must stay unparsable.
    if (*first == '+' && first + 1 != last && first[1] != '-') ++first;
    int value = fallback;
    return std::from_chars(first, last, value).ec == std::errc() ? value : fallback;
}

void requireObject(const void* item) {
    if (!item) throw velk::math::Exception(velk::math::Exception::WrongParameter);
}

}  // namespace

Map::Map() {
    // Each constructed map registers the generic reader under "Information", so readChild can
    // build that item.
    informationRegistry().add("Information", &readGenericInformation);
}

boost::shared_ptr<Map> Map::fromXml(const TiXmlElement& element) {
    auto map = boost::make_shared<Map>();
    if (const std::string* id = element.Attribute(std::string("id"))) {
        // An id that does not parse becomes -1; with no id attribute, id_ keeps its initial value.
        map->id_ = scanInt(*id, -1);
    }
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        map->readChild(*child);
    }
    return map;
}

void Map::readChild(const TiXmlElement& child) {
    const std::string& name = child.ValueStr();
    if (name == "Workspace") {
        readWorkspace(child);
    } else if (name == "Objects") {
        readObjects(child);
    } else if (const auto reader = informationRegistry().find(name)) {
        setInformation(name, reader(child));
    }
}

void Map::readWorkspace(const TiXmlElement& element) {
    const TiXmlElement* rect = element.FirstChildElement("Rect");
    if (!rect) throw velk::core::Exception("No element \"Rect\"");
    Rectangle workspace;
    // Read into a local first: if readXml throws, workspace_ keeps its earlier value.
    workspace.readXml(*rect);
    workspace_ = workspace;
}

void Map::readObjects(const TiXmlElement& element) {
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        addObject(createObject(*child));
    }
}

void Map::addObject(const ObjectPtr& object) {
    requireObject(object.get());
    // An object carrying the selected id replaces the selection and stays out of objects_; any
    // other object replaces whatever had its id in the table.
    if (selected_ && selected_->id() == object->id()) {
        selected_ = object;
    } else {
        objects_[object->id()] = object;
    }
}

void Map::setInformation(const std::string& name, const MapInfoPtr& item) {
    requireObject(item.get());
    information_[name] = item;
}

void Map::select(int id) {
    if (selected_ && selected_->id() == id) return;
    const auto found = objects_.find(id);
    if (found == objects_.end()) {
        throw velk::vandrel::math::Exception(velk::vandrel::math::Exception::ItemNotAvailable);
    }
    // The chosen object leaves the table before deselect puts the old selection back, so `found`
    // is used only before objects_ changes. A missing id throws and leaves the selection as it
    // was.
    ObjectPtr chosen = found->second;
    objects_.erase(found);
    deselect();
    selected_ = std::move(chosen);
}

void Map::deselect() {
    if (!selected_) return;
    objects_[selected_->id()] = selected_;
    selected_.reset();
}

bool Map::isPathFree(const Object& robot, const Vector2f& target) const {
    const Vector2f start = robot.position();
    for (const auto& entry : objects_) {
        const Object& shape = *entry.second;
        if (shape.excluded() || shape.id() == robot.id()) continue;
        const float distanceSquared = shape.segmentDistanceSquared(target, start);
        const double radius = shape.radius();
        // Touching counts as blocked: radius 0.5 against distance squared 0.25 returns false.
        // Excluded shapes, the robot's own id and the selected object, which select keeps out of
        // objects_, are not tested.
        if (radius * radius >= distanceSquared) return false;
    }
    return true;
}

}  // namespace velk::vandrel::math::geometry2d
