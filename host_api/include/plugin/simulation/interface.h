#pragma once
// The interface object of a simulation plug-in, handed out by its exported entry
// `pluginSimulationInterface`.

#include <string>

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/device.h"
#include "plugin/simulation/unit.h"

namespace plugin::simulation {

// Threads: the host's thread. Loaders return a new object owned by the host, or null
// for a name the plug-in does not serve.
class Interface : public plugin::Interface {
  public:
    using plugin::Interface::Interface;

    virtual Unit* loadUnit(const std::string& /*name*/, UnitDelegate& /*delegate*/) {
        return nullptr;
    }
    virtual Device* loadDevice(const std::string& /*name*/, DeviceDelegate& /*delegate*/,
                               Device* /*parent*/) {
        return nullptr;
    }
};

// Signature of the exported entry: stores the plug-in's one static interface in *out.
using EntryFunction = void (*)(Interface** out);
constexpr const char* EntrySymbol = "pluginSimulationInterface";

}  // namespace plugin::simulation
