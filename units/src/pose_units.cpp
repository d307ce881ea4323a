#include "pose_units.h"

#include "device_copy.h"

namespace tavrin::units {

PoseReader::PoseReader(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      pose_({{"pose_i", "pose"},
             {"odometry_initialized", "initialized"},
             {"odometry_correction_timer", "timer"}}) {}

void PoseReader::reset() {
    pose_.reset();
}

void PoseReader::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    pose_.forward(*device, *this);
}

FixPoses::FixPoses(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      poses_({{"startpose", "startpose"},
              {"balltarget", "balltarget"},
              {"garagepose", "garagepose"}}) {}

void FixPoses::reset() {
    poses_.reset();
}

void FixPoses::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    poses_.forward(*device, *this);
}

PoseWriter::PoseWriter(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void PoseWriter::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    copyToDevice(*this, *device, "pose", "pose_o");
}

VelocityWriter::VelocityWriter(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void VelocityWriter::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    for (const char* name : {"vx", "vy", "omega"}) copyToDevice(*this, *device, name, name);
}

}  // namespace tavrin::units
