/*
 * Supplies the plug-in's identity and builds the device for the host.
 */
#include "plugin_simulation_interface.h"

#include <new>

#include "tavrin_forum.h"

plugin::plugin::PluginInfo tavrinPluginInfo() {
    return {"VELK GmbH", "Tavrin Dader", "not specified", -1, -1, -1, -1};
}

PluginSimulationInterface::PluginSimulationInterface()
    : plugin::simulation::Interface(tavrinPluginInfo()) {}

plugin::simulation::Device* PluginSimulationInterface::loadDevice(
    const std::string& name, plugin::simulation::DeviceDelegate& delegate,
    plugin::simulation::Device* parent) {
    // Any other name, or an allocation that fails, yields null instead of a device; any other
    // exception reaches the caller.
    if (name != DeviceName) return nullptr;
    try {
        return new TavrinForum(delegate, parent);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
