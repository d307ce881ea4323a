#pragma once
// The program's task switches, turned into the one task number the device acts on.
//
// Threads: the host creates, steps and destroys the unit on its simulation thread; no
// operation blocks or takes a lock. The host owns the unit. Stateless.

#include "plugin/simulation/unit.h"

namespace tavrin::units {

// Each step writes "task" to the device as a new 32-bit signed integer: 1 when
// "idle_task" is true, else 2 for "leavegarage_task", 3 for "drivehome_task", 4 for
// "drivepath_task", else 0. The first true switch wins and later ones are not read.
// Only with task 4 does "drivepath_next_waypoint" also go to the device, after "task".
class Task : public plugin::simulation::Unit {
  public:
    explicit Task(plugin::simulation::UnitDelegate& delegate);
    void step() override;
};

}  // namespace tavrin::units
