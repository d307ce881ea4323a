#include "state_writer.h"

#include "device_copy.h"

namespace tavrin::units {

namespace {
constexpr const char* SensorNames[] = {
    "bumper",    "distance0", "distance1", "distance2", "distance3",      "distance4",
    "distance5", "distance6", "distance7", "distance8", "batteryVoltage", "batteryVoltageLow"};
}  // namespace

StateWriter::StateWriter(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void StateWriter::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    for (const char* name : SensorNames) copyToDevice(*this, *device, name, name);
}

}  // namespace tavrin::units
