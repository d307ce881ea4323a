// The device plug-in's exported entry.

#include "plugin_simulation_interface.h"

// The interface object is built on the first call and destroyed when the host unloads
// the plug-in; every call hands out the same object.
extern "C" __attribute__((visibility("default"))) void pluginSimulationInterface(
    plugin::simulation::Interface** out) {
    static PluginSimulationInterface instance;
    *out = &instance;
}
