#include "path_unit.h"

#include <cstdint>

#include "tavrin/vocabulary/device_variables.h"
#include "tavrin/vocabulary/unit_variables.h"
#include "velk/navigation/pose_list.h"

namespace tavrin::units {

namespace input = vocabulary::input;

Path::Path(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice), remembered_(freshRememberedId()) {}

void Path::reset() {
    remembered_ = Id::null;
}

void Path::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    const velk::core::variant::Variant path = device->readInput(input::Path);
    if (path.id() == remembered_) return;
    remembered_ = path.id();

    // value() gives an empty list for an empty value and for one of another type, so a
    // mistyped path reaches the program as no path rather than as an error. The list
    // handle shares the device's storage; nothing is copied until someone changes it.
    const velk::navigation::PoseList poses = path.value<velk::navigation::PoseList>();
    // Each new Variant draws a fresh id from the host's atomic counter, so the program
    // sees a new write of both outputs even when the path has as many poses as before.
    writeOutput(vocabulary::path::Length,
                velk::core::variant::Variant(static_cast<std::int32_t>(poses.size())));
    writeOutput(input::Path, velk::core::variant::Variant(poses));
}

}  // namespace tavrin::units
