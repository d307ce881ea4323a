#pragma once
// The world map: the workspace boundary, the shapes in it keyed by id, named information
// items, at most one selected shape (kept out of the shapes while selected), and an id.
// It is exchanged as element "Map": peers send it to the device, and the device sends its
// own map, with the robot and its current task, to the terminals.
//
// Ownership: maps travel between threads as boost::shared_ptr<Map>; a map shares its shapes
// and items with whoever added them. Not copyable, because a copy would share its shapes.
// Threads: a map has no lock; callers serialise changes to a map another thread can see.
// Reading uses the registries (registry.h), which are safe to read from any thread.

#include <boost/shared_ptr.hpp>
#include <map>
#include <memory>
#include <string>

#include "velk/vandrel/math/geometry2d/map_info.h"
#include "velk/vandrel/math/geometry2d/object.h"
#include "velk/vandrel/math/geometry2d/rectangle.h"

class TiXmlElement;

namespace velk::vandrel::math::geometry2d {

class Map {
  public:
    using Objects = std::map<int, ObjectPtr>;
    using Information = std::map<std::string, MapInfoPtr>;

    // An empty map with id -1 and a zero workspace. Ensures "Information" reads as
    // MapInfoGeneric.
    Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Builds a map from `element`, whatever its name: the optional "id", then in document
    // order "Workspace" (its first "Rect"), "Objects" (each child through createObject)
    // and any child the information registry knows; other children are ignored.
    // Any error abandons the whole map and propagates: velk::core::Exception for a missing
    // attribute or a "Workspace" without "Rect", velk::math::Exception for an unknown
    // object or a malformed "Information".
    static boost::shared_ptr<Map> fromXml(const TiXmlElement& element);

    int id() const { return id_; }
    void setId(int id) { id_ = id; }
    const Rectangle& workspace() const { return workspace_; }
    void setWorkspace(const Rectangle& workspace) { workspace_ = workspace; }
    // In ascending id; the selected shape is not among them.
    const Objects& objects() const { return objects_; }
    // In ascending byte order of the names.
    const Information& information() const { return information_; }
    const ObjectPtr& selected() const { return selected_; }

    // Stores `object` under its id, replacing a shape with that id; when the selected
    // shape has that id, `object` becomes the selected shape instead. A null object raises
    // velk::math::Exception with code WrongParameter.
    void addObject(const ObjectPtr& object);
    // Stores `item` under `name`, replacing an earlier item of that name. A null item
    // raises velk::math::Exception with code WrongParameter.
    void setInformation(const std::string& name, const MapInfoPtr& item);
    // Makes shape `id` the selected one, putting back an earlier selection first. Nothing
    // happens when it is selected already. An id not among the shapes raises
    // velk::vandrel::math::Exception with code ItemNotAvailable and changes nothing.
    void select(int id);
    // Puts the selected shape back among the shapes; nothing happens without one.
    void deselect();

    // Whether `robot` can move straight from its position to `target`: no shape comes
    // within its radius of the segment (touching blocks). Shapes marked excluded, the shape
    // with the robot's id, the selected shape and the workspace are not tested; a shape
    // without a radius (a rectangle) always blocks. The robot's own size is not added.
    bool isPathFree(const Object& robot, const Vector2f& target) const;

  private:
    void readChild(const TiXmlElement& child);
    void readWorkspace(const TiXmlElement& element);
    void readObjects(const TiXmlElement& element);

    Rectangle workspace_;
    Objects objects_;
    Information information_;
    ObjectPtr selected_;
    int id_ = -1;
};

using MapPtr = boost::shared_ptr<Map>;

// Writes `map` as element "Map": "id" when not negative; "Workspace" with the workspace's
// "Rect"; "Objects" with `robot` first (when given) and then every shape in id order (the
// selected shape is not written); then every information item in name order, and `task`
// last (when given).
std::unique_ptr<TiXmlElement> toXml(const Map& map, const MapInfo* task = nullptr,
                                    const ObjectPtr& robot = {});

}  // namespace velk::vandrel::math::geometry2d
