/*
 * Builds four pass-through units. PoseReader and FixPoses wrap an InputForwarder and forward
 * device values once per write, and PoseReader gives them its own output names. PoseWriter and
 * VelocityWriter keep no state and copy program inputs to the device in every step that has a
 * device, so they have no reset of their own.
 */
#include "pose_units.h"

#include "device_copy.h"
#include "tavrin/vocabulary/device_variables.h"
#include "tavrin/vocabulary/unit_variables.h"

namespace tavrin::units {

namespace input = vocabulary::input;
namespace output = vocabulary::output;
namespace pose_reader = vocabulary::pose_reader;

PoseReader::PoseReader(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      pose_({{input::FusedPose, pose_reader::Pose},
             {input::OdometryInitialized, pose_reader::Initialized},
             {input::OdometryCorrectionTimer, pose_reader::Timer}}) {}

void PoseReader::reset() {
    // Nulls the three remembered ids, so the next step writes pose, initialized and timer again.
    pose_.reset();
}

void PoseReader::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    pose_.forward(*device, *this);
}

FixPoses::FixPoses(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      poses_({{input::StartPose, input::StartPose},
              {input::BallTarget, input::BallTarget},
              {input::GaragePose, input::GaragePose}}) {}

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
    copyToDevice(*this, *device, vocabulary::pose_writer::Pose, output::OdometryPose);
}

VelocityWriter::VelocityWriter(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice) {}

void VelocityWriter::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    // The names in the braced list are const char* and convert to the std::string that
    // copyToDevice takes; each name serves as both the unit input and the device output.
    for (const char* name : {output::VelocityX, output::VelocityY, output::Omega})
        copyToDevice(*this, *device, name, name);
}

}  // namespace tavrin::units
