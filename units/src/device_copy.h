#pragma once
// Copying a unit's own input to an output of its device, unchanged and without a test,
// so the device sees the program's value in every cycle even when it did not change.
//
// Threads: the host's simulation thread, inside a unit's step. Never blocks.

#include <string>

#include "plugin/simulation/data_callback.h"

namespace tavrin::units {

void copyToDevice(const plugin::simulation::DataCallback& unit,
                  plugin::simulation::DeviceCallback& device, const std::string& unitInput,
                  const std::string& deviceOutput);

}  // namespace tavrin::units
