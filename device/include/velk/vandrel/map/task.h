#pragma once
// What the robot is doing, as the host program chose it: a piece of map information that
// the updater sends with every map, so that the terminals see the robot's task.
//
// Ownership: tasks are held through boost::shared_ptr (the device's current task, its path
// task and the updater's snapshot may share one); toXml() returns a new element the caller
// owns.
// Threads: the device creates a task on the host's thread; the updater's thread writes it
// while the host's thread may already pick the next one. objectId and workspaceBreached are
// not guarded: set them, if at all, before the task is shared.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

#include "velk/vandrel/math/geometry2d/map_info.h"

namespace velk::vandrel::map {

class Task : public velk::vandrel::math::geometry2d::MapInfo {
  public:
    // The device never sets either field; they are written for the receivers of the map.
    bool workspaceBreached() const { return workspaceBreached_; }
    void setWorkspaceBreached(bool breached) { workspaceBreached_ = breached; }
    // -1: the task concerns no object.
    std::int32_t objectId() const { return objectId_; }
    void setObjectId(std::int32_t id) { objectId_ = id; }

  protected:
    // Element "Task" holding `detail`, the element of the task kind, as its last child.
    // "objectId" is written only for an object, "workspaceBreached" (as "1") only when set,
    // so that an ordinary task is a bare "Task" element.
    std::unique_ptr<TiXmlElement> taskElement(std::unique_ptr<TiXmlElement> detail) const;

  private:
    bool workspaceBreached_ = false;
    std::int32_t objectId_ = -1;
};

using TaskPtr = boost::shared_ptr<Task>;

}  // namespace velk::vandrel::map
