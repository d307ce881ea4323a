/*
 * Holds one device's variable store and the listener it reports to. readInput and writeOutput give
 * the host typed access to the same store the device uses.
 */
#include "plugin/simulation/device.h"

namespace plugin::simulation {

DeviceDelegate::DeviceDelegate(HostListener& listener) : listener_(listener) {}

VariableStore& DeviceDelegate::variables() {
    return variables_;
}
const VariableStore& DeviceDelegate::variables() const {
    return variables_;
}
HostListener& DeviceDelegate::listener() {
    return listener_;
}

Variant DeviceDelegate::readInput(const std::string& name) const {
    return variables_.read(VariableKind::Input, name);
}

// The result of write is dropped, so an output that was never declared is ignored here with no log
// line.
void DeviceDelegate::writeOutput(const std::string& name, const Variant& value) {
    variables_.write(VariableKind::Output, name, value);
}

}  // namespace plugin::simulation
