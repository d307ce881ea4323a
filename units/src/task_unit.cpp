#include "task_unit.h"

#include <cstdint>

#include "device_copy.h"

namespace tavrin::units {

namespace {
constexpr std::int32_t NoTask = 0;
constexpr std::int32_t DrivePathTask = 4;

// The switches that select a task without a waypoint, with their task numbers, in the
// order in which the first true one wins.
struct Switch {
    const char* input;
    std::int32_t task;
};
constexpr Switch PlainTasks[] = {{"idle_task", 1}, {"leavegarage_task", 2}, {"drivehome_task", 3}};
}  // namespace

Task::Task(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void Task::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    // A new Variant every step (a fresh id from the host's atomic counter): the device
    // reads "task" every cycle and must see the program's choice even when it repeats.
    for (const Switch& plain : PlainTasks) {
        if (readInput(plain.input).toBool()) {
            device->writeOutput("task", velk::core::variant::Variant(plain.task));
            return;
        }
    }
    if (readInput("drivepath_task").toBool()) {
        device->writeOutput("task", velk::core::variant::Variant(DrivePathTask));
        copyToDevice(*this, *device, "drivepath_next_waypoint", "drivepath_next_waypoint");
        return;
    }
    device->writeOutput("task", velk::core::variant::Variant(NoTask));
}

}  // namespace tavrin::units
