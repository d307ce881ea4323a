#pragma once
// The interface object of a simulation plug-in, handed out by its exported entry
// `pluginSimulationInterface`.

#include <string>

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/device.h"
#include "plugin/simulation/unit.h"

namespace plugin::simulation {

// Slots, in order: destructor, init, deinit, loadUnit, loadDevice.
// Threads: the host's thread. Loaders return a new object owned by the host, or null
// for a name the plug-in does not serve; the base ones serve none.
class Interface : public plugin::Interface {
  public:
    using plugin::Interface::Interface;
    ~Interface() override;

    virtual Unit* loadUnit(const std::string& name, UnitDelegate& delegate);
    virtual Device* loadDevice(const std::string& name, DeviceDelegate& delegate,
                               Device* parent);
};

// The exported entry, as the host looks it up: it stores the plug-in's one static
// interface in *out.
using EntryFunction = void (*)(Interface** out);
constexpr const char* EntrySymbol = "pluginSimulationInterface";

}  // namespace plugin::simulation
