#pragma once
// The device's view of the workspace, the ball and the turned part, carried into a host
// program; and the program's request for a ball search, carried to the device.
//
// Threads: the host creates, resets, steps and destroys the unit on its simulation
// thread; no operation blocks or takes a lock. The host owns the unit.

#include "plugin/simulation/unit.h"
#include "remembered_ids.h"

namespace tavrin::units {

// Each step first hands "triggerballsearch" to the device, then forwards "workspaceulx",
// "workspaceuly", "workspacelrx", "workspacelry", "ballvisible", "ballpose",
// "drehteilpose" and "drehteilradius" to the outputs of the same names when the device
// wrote them anew.
class Map : public plugin::simulation::Unit {
  public:
    explicit Map(plugin::simulation::UnitDelegate& delegate);
    void reset() override;
    void step() override;

  private:
    InputForwarder world_;
};

}  // namespace tavrin::units
