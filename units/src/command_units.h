#pragma once
// The device's link state and terminal commands, carried into a host program.
//
// Threads: the host creates, resets, steps and destroys a unit on its simulation thread;
// no operation blocks or takes a lock. The host owns each unit (loadUnit hands it over).

#include "plugin/simulation/unit.h"
#include "remembered_ids.h"

namespace tavrin::units {

// Forwards the device inputs "connected" and "terminal_connected" to the outputs of the
// same names when the device wrote them anew, and hands the program's
// "disconnect_terminal" to the device in every step.
class ConnectionStatus : public plugin::simulation::Unit {
  public:
    explicit ConnectionStatus(plugin::simulation::UnitDelegate& delegate);
    void reset() override;
    void step() override;

  private:
    InputForwarder link_;
};

// Forwards the five command pulses "acquireRobot", "releaseRobot", "drivePath",
// "objectFetch" and "stop", in this order, when the device wrote them anew. An output
// keeps its last value until the device writes that command again.
class Command : public plugin::simulation::Unit {
  public:
    explicit Command(plugin::simulation::UnitDelegate& delegate);
    void reset() override;
    void step() override;

  private:
    InputForwarder commands_;
};

}  // namespace tavrin::units
