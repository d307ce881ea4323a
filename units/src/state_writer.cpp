/*
 * Builds the state writer, which copies twelve program values to the device outputs of the same
 * names in every step, using a name list built once.
 */
#include "state_writer.h"

#include <string>
#include <vector>

#include "device_copy.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::units {

namespace {

namespace output = vocabulary::output;

// In the order the step copies them.
const std::vector<std::string>& sensorNames() {
    // Built once, on the first call; later steps reuse the same strings instead of formatting the
    // distance names again.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list{output::Bumper};
        for (int sensor = 0; sensor < output::DistanceSensors; ++sensor)
            list.push_back(output::distance(sensor));
        list.push_back(output::BatteryVoltage);
        list.push_back(output::BatteryVoltageLow);
        return list;
    }();
    return names;
}

}  // namespace

StateWriter::StateWriter(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void StateWriter::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    for (const std::string& name : sensorNames()) copyToDevice(*this, *device, name, name);
}

}  // namespace tavrin::units
