/*
 * Base of a simulated device whose DataCallback is built on its delegate's variable store, so the
 * device's reads and writes land in the host's variables for it. Connection changes and messages
 * are passed to the delegate's HostListener. By default init, program and the on_ hooks do
 * nothing.
 */
#include "plugin/simulation/device.h"

namespace plugin::simulation {

DeviceInterface::~DeviceInterface() = default;

// The parent argument is ignored.
Device::Device(DeviceDelegate& delegate, Device* /*parent*/)
    : DataCallback(delegate.variables()), delegate_(delegate) {}

Device::~Device() = default;

void Device::init() {}

void Device::on_actorVariantAdded(const std::string&) {}
void Device::on_actorVariantRemoved(const std::string&) {}
void Device::on_actorVariantDisplayNameChanged(const std::string&, const std::string&) {}
void Device::on_inputAdded(const std::string&) {}
void Device::on_inputRemoved(const std::string&) {}
void Device::on_inputRenamed(const std::string&, const std::string&) {}
void Device::on_outputAdded(const std::string&) {}
void Device::on_outputRemoved(const std::string&) {}
void Device::on_outputRenamed(const std::string&, const std::string&) {}
void Device::program(DeviceProgrammer&) {}

void Device::postMessage(plugin::DataRole role, const Variant& value) {
    delegate_.listener().message(role, value);
}
void Device::connected() {
    delegate_.listener().connected();
}
void Device::disconnected() {
    delegate_.listener().disconnected();
}

}  // namespace plugin::simulation
