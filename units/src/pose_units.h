#pragma once
// Poses and velocities between a host program and the device, passed through unchanged.
//
// Threads: the host creates, resets, steps and destroys a unit on its simulation thread;
// no operation blocks or takes a lock. The host owns each unit (loadUnit hands it over).

#include "plugin/simulation/unit.h"
#include "remembered_ids.h"

namespace tavrin::units {

// Forwards "pose_i", "odometry_initialized" and "odometry_correction_timer" to the
// outputs "pose", "initialized" and "timer" when the device wrote them anew. The device
// writes all three every cycle, so in a running program they go out in every step.
class PoseReader : public plugin::simulation::Unit {
  public:
    explicit PoseReader(plugin::simulation::UnitDelegate& delegate);
    void reset() override;
    void step() override;

  private:
    InputForwarder pose_;
};

// Forwards the fixed poses "startpose", "balltarget" and "garagepose" once per device
// write, to the outputs of the same names.
class FixPoses : public plugin::simulation::Unit {
  public:
    explicit FixPoses(plugin::simulation::UnitDelegate& delegate);
    void reset() override;
    void step() override;

  private:
    InputForwarder poses_;
};

// Hands the program's "pose" to the device output "pose_o" in every step. Stateless.
class PoseWriter : public plugin::simulation::Unit {
  public:
    explicit PoseWriter(plugin::simulation::UnitDelegate& delegate);
    void step() override;
};

// Hands the program's "vx", "vy" and "omega" to the device outputs of the same names in
// every step, each read and written before the next. Stateless.
class VelocityWriter : public plugin::simulation::Unit {
  public:
    explicit VelocityWriter(plugin::simulation::UnitDelegate& delegate);
    void step() override;
};

}  // namespace tavrin::units
