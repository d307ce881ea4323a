#pragma once
// The device plug-in's interface object: it creates the device "VELK GmbH Tavrin Dader"
// and serves no units.

#include "plugin/simulation/interface.h"

class PluginSimulationInterface : public plugin::simulation::Interface {
  public:
    static constexpr const char* DeviceName = "VELK GmbH Tavrin Dader";

    PluginSimulationInterface();

    // A new TavrinForum, owned by the caller, for exactly DeviceName (case and blanks
    // count); null for any other name or when the device cannot be allocated.
    plugin::simulation::Device* loadDevice(const std::string& name,
                                           plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) override;
};

// Every plug-in of this product describes itself the same way.
plugin::plugin::PluginInfo tavrinPluginInfo();
