#pragma once
// The robot drives a terminal's path; the task carries the waypoint it heads for next.
//
// Threads: the device keeps one DrivePath for as long as the program drives the path and
// moves its waypoint on the host's thread each cycle. The updater's thread takes the task
// under the device lock but writes it out after releasing the lock, so the waypoint has a
// mutex of its own, held only to copy it: a written "DrivePath" never mixes the x of one
// waypoint with the y of another.
// Ownership as for every task (velk/vandrel/map/task.h).

#include <mutex>

#include "velk/math/vector.h"
#include "velk/vandrel/map/task.h"

namespace velk::vandrel::map::task {

class DrivePath final : public Task {
  public:
    // One digit more than the map's shapes get: a waypoint in a workspace some thousand
    // units wide keeps three decimals (1234.567) where a shape keeps two.
    static constexpr int WaypointDigits = 7;

    velk::math::Vector<float, 2> waypoint() const;
    void setWaypoint(const velk::math::Vector<float, 2>& waypoint);

    // "Task" holding "DrivePath" with the attributes "waypointX" and "waypointY", in this
    // order, each written with WaypointDigits significant digits in the default notation.
    std::unique_ptr<TiXmlElement> toXml() const override;

  private:
    mutable std::mutex waypointMutex_;       // guards waypoint_
    velk::math::Vector<float, 2> waypoint_;  // (0, 0) until the program sets one
};

using DrivePathPtr = boost::shared_ptr<DrivePath>;

}  // namespace velk::vandrel::map::task
