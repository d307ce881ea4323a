/*
 * Reads the unit's input and writes that same variant to the named device output, with no id
 * comparison.
 */
#include "device_copy.h"

namespace tavrin::units {

void copyToDevice(const plugin::simulation::DataCallback& unit,
                  plugin::simulation::DeviceCallback& device, const std::string& unitInput,
                  const std::string& deviceOutput) {
    device.writeOutput(deviceOutput, unit.readInput(unitInput));
}

}  // namespace tavrin::units
