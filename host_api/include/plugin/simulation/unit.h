#pragma once
// A unit (function block) of a host program, and the host side it is bound to.

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/data_callback.h"

namespace plugin::simulation {

// The host's side of one unit: its own variables and, when the unit is bound to a
// device, that device's callback. Owned by the host; outlives the unit, and goes before
// the host unloads the unit's plug-in, whose code the values the unit wrote may run.
class UnitDelegate {
  public:
    explicit UnitDelegate(DeviceCallback* device = nullptr) : device_(device) {}

    VariableStore& variables() { return variables_; }
    DeviceCallback* deviceCallback() const { return device_; }

  private:
    DeviceCallback* device_;
    VariableStore variables_;
};

// How the host schedules a unit. A cyclic unit steps once per host cycle on its own; a
// device unit works on the variables of the device it is bound to, so the host steps it
// in that device's cycle, between the device's publishInputs and processOutputs.
enum UnitBehavior_t { UnitBehaviorCyclic = 0, UnitBehaviorDevice = 1 };

// Threads: the host calls every operation from its simulation thread.
class Unit : public plugin::Plugin, public DataCallback {
  public:
    Unit(UnitDelegate& delegate, UnitBehavior_t behavior)
        : DataCallback(delegate.variables()), delegate_(delegate), behavior_(behavior) {}

    // A program run starts (reset) or ends (stop).
    virtual void reset() {}
    virtual void stop() {}
    // Once per host cycle, between the device's publishInputs and processOutputs.
    virtual void step() = 0;
    virtual std::string getVariantName() const { return std::string(); }

    UnitBehavior_t behavior() const { return behavior_; }
    // The bound device's inputs and outputs, or null when the unit is not bound.
    DeviceCallback* getDeviceCallback() const { return delegate_.deviceCallback(); }

  private:
    UnitDelegate& delegate_;
    UnitBehavior_t behavior_;
};

}  // namespace plugin::simulation
