// The units plug-in's exported entry.

#include "tavrin/vocabulary/plugin_entry.h"

#include "plugin_simulation_interface.h"

// The interface object is built on the first call and destroyed when the host unloads
// the plug-in; every call hands out the same object.
TAVRIN_PLUGIN_ENTRY void pluginSimulationInterface(plugin::simulation::Interface** out) {
    static tavrin::units::PluginSimulationInterface instance;
    *out = &instance;
}
