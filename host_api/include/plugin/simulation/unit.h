#pragma once
// A unit (function block) of a host program.

#include <string>

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/data_callback.h"
#include "plugin/simulation/unit_delegate.h"

namespace plugin::simulation {

// How the host schedules a unit. A cyclic unit steps once per host cycle on its own; a
// device unit works on the variables of the device it is bound to, so the host steps it
// in that device's cycle, between the device's publishInputs and processOutputs.
// The enumerators' names and values are this host's; map them to the real host's.
enum UnitBehavior_t { UnitBehaviorCyclic = 0, UnitBehaviorDevice = 1 };

// Slots of the primary table, in this order: destructor, reset, stop, step,
// getVariantName. No init: a unit is ready once constructed.
// Threads: the host calls every operation from its simulation thread.
class Unit : public plugin::Plugin, public DataCallback {
  public:
    Unit(UnitDelegate& delegate, UnitBehavior_t behavior);
    ~Unit() override;

    // A program run starts (reset) or ends (stop). The base ones do nothing.
    virtual void reset();
    virtual void stop();
    // Once per host cycle, between the device's publishInputs and processOutputs.
    virtual void step() = 0;
    // The actor variant the unit stands for; the base answers none (empty).
    virtual std::string getVariantName() const;

    // The bound device's inputs and outputs, or null when the unit is not bound.
    DeviceCallback* getDeviceCallback() const;

    // This host's: how the host schedules the unit.
    UnitBehavior_t behavior() const;

  private:
    UnitDelegate& delegate_;
    UnitBehavior_t behavior_;
};

}  // namespace plugin::simulation
