#pragma once
// This host's side of one unit. A unit only receives the delegate and hands it to its
// Unit base.

#include "plugin/simulation/data_callback.h"
#include "plugin/simulation/variable_store.h"

namespace plugin::simulation {

// The host's side of one unit: its own variables and, when the unit is bound to a
// device, that device's callback. Owned by the host; outlives the unit, and goes before
// the host unloads the unit's plug-in, whose code the values the unit wrote may run.
// A unit only hands it to its Unit base; the rest is this host's.
class UnitDelegate {
  public:
    explicit UnitDelegate(DeviceCallback* device = nullptr);

    VariableStore& variables();
    DeviceCallback* deviceCallback() const;

  private:
    DeviceCallback* device_;
    VariableStore variables_;
};

}  // namespace plugin::simulation
