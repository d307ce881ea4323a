#pragma once
// The robot's sensor state, as the program computes it, handed to the device.
//
// Threads: the host creates, steps and destroys the unit on its simulation thread; no
// operation blocks or takes a lock. The host owns the unit. Stateless.

#include "plugin/simulation/unit.h"

namespace tavrin::units {

// Each step copies "bumper", "distance0" to "distance8", "batteryVoltage" and
// "batteryVoltageLow", in this order, unchanged to the device outputs of the same names.
class StateWriter : public plugin::simulation::Unit {
  public:
    explicit StateWriter(plugin::simulation::UnitDelegate& delegate);
    void step() override;
};

}  // namespace tavrin::units
