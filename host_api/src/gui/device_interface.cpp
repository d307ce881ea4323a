#include "plugin/gui/device_interface.h"

namespace plugin::gui {

Variant DeviceInterface::readInput(const std::string& name) const {
    return delegate_.readVariable(VariableKind::Input, name);
}
Variant DeviceInterface::readOutput(const std::string& name) const {
    return delegate_.readVariable(VariableKind::Output, name);
}
Variant DeviceInterface::readStateVariable(const std::string& name) const {
    return delegate_.readVariable(VariableKind::State, name);
}
Variant DeviceInterface::readConfigVariable(const std::string& name) const {
    return delegate_.readVariable(VariableKind::Config, name);
}
void DeviceInterface::writeInput(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::Input, name, value);
}
void DeviceInterface::writeOutput(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::Output, name, value);
}
void DeviceInterface::writeStateVariable(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::State, name, value);
}
void DeviceInterface::writeConfigVariable(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::Config, name, value);
}

void DeviceInterface::connectDevice() {
    delegate_.connectDevice();
}
void DeviceInterface::disconnectDevice() {
    delegate_.disconnectDevice();
}

}  // namespace plugin::gui
