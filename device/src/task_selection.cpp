// The robot's task, as the host program chooses it each cycle through the output "task".

#include <typeinfo>

#include "tavrin_forum.h"
#include "velk/vandrel/map/task/simple_task.h"

namespace {
enum TaskCode { NoTask = 0, IdleCode = 1, LeaveGarageCode = 2, DriveHomeCode = 3, DrivePathCode = 4 };

// The same object stays the task while the program keeps its code, so that receivers of
// the map see one task, not a new one every cycle.
template <class Kind>
velk::vandrel::map::TaskPtr keepOrMake(const velk::vandrel::map::TaskPtr& current) {
    if (current && typeid(*current) == typeid(Kind)) return current;
    return boost::make_shared<Kind>();
}
}  // namespace

void TavrinForum::selectTask() {
    using namespace velk::vandrel::map::task;
    const std::uint8_t code = readOutput("task").toUInt8();
    const Pose waypoint = readOutput("drivepath_next_waypoint").value<Pose>();
    velk::core::ScopedLock lock(*this);
    if (code != DrivePathCode) pathTask_.reset();
    switch (code) {
        case IdleCode:
            currentTask_ = keepOrMake<Idle>(currentTask_);
            break;
        case LeaveGarageCode:
            currentTask_ = keepOrMake<LeaveGarage>(currentTask_);
            break;
        case DriveHomeCode:
            currentTask_ = keepOrMake<DriveHome>(currentTask_);
            break;
        case DrivePathCode:
            if (!pathTask_) pathTask_ = boost::make_shared<DrivePath>();
            pathTask_->setWaypoint(waypoint.position);
            currentTask_ = pathTask_;
            break;
        default:
            currentTask_.reset();
    }
}
