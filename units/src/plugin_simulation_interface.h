#pragma once
// The units plug-in's interface object: it creates the ten units by name and serves no
// device. It lives in its own namespace so that it never meets the device plug-in's class
// of the same name, should both plug-ins' symbols ever share one scope.
//
// Threads: the host's thread. loadUnit never blocks; the unit it returns is the caller's.

#include <string>

#include "plugin/simulation/interface.h"

namespace tavrin::units {

class PluginSimulationInterface : public plugin::simulation::Interface {
  public:
    PluginSimulationInterface();

    // A new unit for one of the ten unit names, compared byte for byte ("VELK GmbH Tavrin
    // Dader Command" and the like); null for any other name or when the unit cannot be
    // allocated.
    plugin::simulation::Unit* loadUnit(const std::string& name,
                                       plugin::simulation::UnitDelegate& delegate) override;
};

}  // namespace tavrin::units
