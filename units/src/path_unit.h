#pragma once
// The path the device holds, with its number of waypoints, carried into a host program.
//
// Threads: the host creates, resets, steps and destroys the unit on its simulation
// thread; no operation blocks or takes a lock. The host owns the unit.

#include "plugin/simulation/unit.h"
#include "remembered_ids.h"

namespace tavrin::units {

// Once per device write of "path": writes the number of poses to "length" (a 32-bit
// signed integer) and then the pose list to "path", sharing the device's list storage.
// A "path" that holds no pose list counts as an empty path.
class Path : public plugin::simulation::Unit {
  public:
    explicit Path(plugin::simulation::UnitDelegate& delegate);
    void reset() override;
    void step() override;

  private:
    Id remembered_;
};

}  // namespace tavrin::units
