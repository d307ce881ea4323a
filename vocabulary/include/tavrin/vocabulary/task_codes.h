#pragma once
// The task codes the host program writes to the device's output "task", and the device
// turns into the task it sends out with its maps.
//
// Header-only constants: nothing here has a thread, a lock or an owner.

#include <cstdint>

namespace tavrin::vocabulary {

enum TaskCode : std::int32_t {
    NoTask = 0,
    IdleTask = 1,
    LeaveGarageTask = 2,
    DriveHomeTask = 3,
    DrivePathTask = 4,
};

}  // namespace tavrin::vocabulary
