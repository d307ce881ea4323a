#pragma once
// What the Updater needs of the device: the map state to send out, and where received maps
// go. The device implements it; the Updater holds it by reference and does not own it.
//
// Threads: snapshot() is called on the Updater's thread and takes the device lock itself,
// only for the copy. handOverMap() is called on the map server's receiving thread.

#include "velk/vandrel/math/geometry2d/map.h"
#include "velk/vandrel/math/geometry2d/map_info.h"
#include "velk/vandrel/math/geometry2d/object.h"

namespace velk::net::udp {

class MapSource {
  public:
    // Shared copies taken together under the device lock; each may be empty.
    struct Snapshot {
        vandrel::math::geometry2d::MapPtr map;       // the current map; none sends nothing
        vandrel::math::geometry2d::MapInfoPtr task;  // the robot's current task
        vandrel::math::geometry2d::ObjectPtr robot;  // this robot with its fused pose
    };

    // The map, task and robot are only read afterwards, without the lock.
    virtual Snapshot snapshot() = 0;
    // A map received from the observer.
    virtual void handOverMap(const vandrel::math::geometry2d::MapPtr& map) = 0;

  protected:
    // Never deleted through this interface.
    ~MapSource() = default;
};

}  // namespace velk::net::udp
