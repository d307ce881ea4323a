#include "task_unit.h"

#include <cstdint>

#include "device_copy.h"
#include "tavrin/vocabulary/device_variables.h"
#include "tavrin/vocabulary/task_codes.h"
#include "tavrin/vocabulary/unit_variables.h"

namespace tavrin::units {

namespace {

namespace output = vocabulary::output;
namespace task = vocabulary::task;
using vocabulary::TaskCode;

// The switches that select a task without a waypoint, with their task codes, in the
// order in which the first true one wins.
struct Switch {
    const char* input;
    TaskCode task;
};
constexpr Switch PlainTasks[] = {{task::Idle, vocabulary::IdleTask},
                                 {task::LeaveGarage, vocabulary::LeaveGarageTask},
                                 {task::DriveHome, vocabulary::DriveHomeTask}};

// A new Variant every step (a fresh id from the host's atomic counter): the device reads
// "task" every cycle and must see the program's choice even when it repeats.
void writeTask(plugin::simulation::DeviceCallback& device, TaskCode code) {
    device.writeOutput(output::Task, velk::core::variant::Variant(static_cast<std::int32_t>(code)));
}

}  // namespace

Task::Task(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void Task::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    for (const Switch& plain : PlainTasks) {
        if (readInput(plain.input).toBool()) {
            writeTask(*device, plain.task);
            return;
        }
    }
    if (readInput(task::DrivePath).toBool()) {
        writeTask(*device, vocabulary::DrivePathTask);
        copyToDevice(*this, *device, output::DrivePathNextWaypoint, output::DrivePathNextWaypoint);
        return;
    }
    writeTask(*device, vocabulary::NoTask);
}

}  // namespace tavrin::units
