/*
 * GUI-side view of one device, in which every variable and property accessor fixes a VariableKind
 * and forwards to the DeviceDelegate. The widget never touches a store directly, so what it reads
 * depends on how the delegate implements readVariable and writeVariable. Connect and disconnect
 * requests also go to the delegate. The onConnected, onDisconnected, onMessage and onUpdate
 * notifications are empty here. The delegate is held by reference and has to outlive the
 * interface.
 */
#include "plugin/gui/device_interface.h"

namespace plugin::gui {

DeviceInterface::DeviceInterface(DeviceDelegate& delegate) : delegate_(delegate) {}
DeviceInterface::~DeviceInterface() = default;

// Values pass through readVariable and writeVariable. Properties pass through readProperty and
// writeProperty, which separate calls can implement differently.
Variant DeviceInterface::readInput(const std::string& name) const {
    return delegate_.readVariable(VariableKind::Input, name);
}
void DeviceInterface::writeInput(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::Input, name, value);
}
Variant DeviceInterface::readOutput(const std::string& name) const {
    return delegate_.readVariable(VariableKind::Output, name);
}
void DeviceInterface::writeOutput(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::Output, name, value);
}
Variant DeviceInterface::readStateVariable(const std::string& name) const {
    return delegate_.readVariable(VariableKind::State, name);
}
void DeviceInterface::writeStateVariable(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::State, name, value);
}
Variant DeviceInterface::readConfigVariable(const std::string& name) const {
    return delegate_.readVariable(VariableKind::Config, name);
}
void DeviceInterface::writeConfigVariable(const std::string& name, const Variant& value) {
    delegate_.writeVariable(VariableKind::Config, name, value);
}

// With the delegate's default property handlers, each of these getters returns an empty Variant
// and each setter has no effect.
Variant DeviceInterface::getInputProperty(const std::string& name,
                                          const std::string& property) const {
    return delegate_.readProperty(VariableKind::Input, name, property);
}
void DeviceInterface::setInputProperty(const std::string& name, const std::string& property,
                                       const Variant& value) {
    delegate_.writeProperty(VariableKind::Input, name, property, value);
}
Variant DeviceInterface::getOutputProperty(const std::string& name,
                                           const std::string& property) const {
    return delegate_.readProperty(VariableKind::Output, name, property);
}
void DeviceInterface::setOutputProperty(const std::string& name, const std::string& property,
                                        const Variant& value) {
    delegate_.writeProperty(VariableKind::Output, name, property, value);
}
Variant DeviceInterface::getStateVariableProperty(const std::string& name,
                                                  const std::string& property) const {
    return delegate_.readProperty(VariableKind::State, name, property);
}
void DeviceInterface::setStateVariableProperty(const std::string& name,
                                               const std::string& property,
                                               const Variant& value) {
    delegate_.writeProperty(VariableKind::State, name, property, value);
}
Variant DeviceInterface::getConfigVariableProperty(const std::string& name,
                                                   const std::string& property) const {
    return delegate_.readProperty(VariableKind::Config, name, property);
}
void DeviceInterface::setConfigVariableProperty(const std::string& name,
                                                const std::string& property,
                                                const Variant& value) {
    delegate_.writeProperty(VariableKind::Config, name, property, value);
}

// The transaction label is dropped; only the begin and end calls reach the delegate.
void DeviceInterface::beginTransaction(const QString&) {
    delegate_.beginTransaction();
}
void DeviceInterface::endTransaction() {
    delegate_.endTransaction();
}
// The flag is accepted and ignored.
void DeviceInterface::setValueChangedAsync(bool) {}

// Connect and disconnect only pass the request on; neither returns whether it succeeded.
void DeviceInterface::connectDevice() {
    delegate_.connectDevice();
}
void DeviceInterface::disconnectDevice() {
    delegate_.disconnectDevice();
}

// Empty hooks, so a subclass reacts only to the notifications it overrides.
void DeviceInterface::onConnected() {}
void DeviceInterface::onDisconnected() {}
void DeviceInterface::onMessage(int, const Variant&) {}
void DeviceInterface::onUpdate(const HistoryBundle&) {}

// Lets subclasses such as DeviceWidget reach delegate calls this class does not wrap, such as
// isConnected and directExec.
DeviceDelegate& DeviceInterface::deviceDelegate() const {
    return delegate_;
}

}  // namespace plugin::gui
