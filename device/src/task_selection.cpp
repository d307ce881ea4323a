// The robot's task, as the host program chooses it each cycle through the output "task".

#include <typeinfo>

#include "tavrin/vocabulary/device_variables.h"
#include "tavrin/vocabulary/task_codes.h"
#include "tavrin_forum.h"
#include "velk/vandrel/map/task/simple_task.h"

namespace {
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
    using namespace tavrin::vocabulary;
    const std::uint8_t code = readOutput(output::Task).toUInt8();
    const Pose waypoint = readOutput(output::DrivePathNextWaypoint).value<Pose>();
    velk::core::ScopedLock lock(*this);
    if (code != DrivePathTask) pathTask_.reset();
    switch (code) {
        case IdleTask:
            currentTask_ = keepOrMake<Idle>(currentTask_);
            break;
        case LeaveGarageTask:
            currentTask_ = keepOrMake<LeaveGarage>(currentTask_);
            break;
        case DriveHomeTask:
            currentTask_ = keepOrMake<DriveHome>(currentTask_);
            break;
        case DrivePathTask:
            if (!pathTask_) pathTask_ = boost::make_shared<DrivePath>();
            pathTask_->setWaypoint(waypoint.position);
            currentTask_ = pathTask_;
            break;
        default:
            currentTask_.reset();
    }
}
