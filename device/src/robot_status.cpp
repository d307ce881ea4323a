// The robot's own side of the cycle: its status text for the observer, and its odometry
// fused with the camera poses.

#include "robot_status_text.h"
#include "tavrin/vocabulary/device_variables.h"
#include "tavrin_forum.h"

namespace vocabulary = tavrin::vocabulary;

// The observer link gets a callable rather than finished text, so the outputs are read through
// statusText() only when the link calls it.
void TavrinForum::sendStatusText() {
    observer_.sendStatusText([this] { return statusText(); });
}

// Numbers are taken as the host's own text for them (toString), so the status text carries exactly
// what the program set.
std::string TavrinForum::statusText() {
    namespace output = vocabulary::output;
    RobotStatusOutputs outputs;
    outputs.bumper = readOutput(output::Bumper).toBool();
    outputs.batteryVoltage = readOutput(output::BatteryVoltage).toString();
    outputs.batteryVoltageLow = readOutput(output::BatteryVoltageLow).toBool();
    // One output per entry of the nine-entry array, read as distance(0) to distance(8).
    for (std::size_t i = 0; i < outputs.distances.size(); ++i)
        outputs.distances[i] = readOutput(output::distance(static_cast<int>(i))).toString();
    outputs.vx = readOutput(output::VelocityX).toString();
    outputs.vy = readOutput(output::VelocityY).toString();
    outputs.omega = readOutput(output::Omega).toString();
    return robotStatusText(robotId_, outputs);
}

void TavrinForum::applyOdometry() {
    const Pose odometry = readOutput(vocabulary::output::OdometryPose).value<Pose>();
    // The corrector is fed every cycle; the pose debug switch only decides whether both poses are
    // also shown as state variables.
    odometry_.addOdometry(odometry);
    if (!debug_.pose) return;
    writeStateVariable(vocabulary::state::OdometryPose, Variant(odometry));
    writeStateVariable(vocabulary::state::RealPose, Variant(odometry_.currentPose()));
}

// Written every cycle, unlike the groups that publishInputs writes only when they changed.
void TavrinForum::publishOdometry() {
    writeInput(vocabulary::input::FusedPose, Variant(odometry_.currentPose()));
    writeInput(vocabulary::input::OdometryInitialized, Variant(odometry_.isInitialized()));
    writeInput(vocabulary::input::OdometryCorrectionTimer,
               Variant(odometry_.msecsSinceCorrection()));
}
