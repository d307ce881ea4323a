#include "plugin/simulation/device.h"

namespace plugin::simulation {

Variant DeviceDelegate::readInput(const std::string& name) const {
    return variables_.read(VariableKind::Input, name);
}

void DeviceDelegate::writeOutput(const std::string& name, const Variant& value) {
    variables_.write(VariableKind::Output, name, value);
}

}  // namespace plugin::simulation
