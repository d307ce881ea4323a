/*
 * Serves the terminal side of the device. The command server's sessions set availability, the
 * terminal id, commands, paths and stops, which change the published groups (terminal poses, path)
 * and the command pulse under their own locks. Each host cycle then writes only what changed to
 * the program's inputs, and drops the terminals when the program asks for it. restart() makes a
 * new run write the poses again and restarts the pulse.
 */
#include "terminal_link.h"

#include "host_inputs.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::device {

namespace input = vocabulary::input;
using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

bool TerminalLink::isAvailable() {
    std::lock_guard<std::mutex> lock(availabilityMutex_);
    return available_;
}

void TerminalLink::setAvailable(bool available) {
    std::lock_guard<std::mutex> lock(availabilityMutex_);
    available_ = available;
}

void TerminalLink::setControllingSession(const velk::net::tcp::Session::Pointer& session) {
    std::lock_guard<std::mutex> lock(availabilityMutex_);
    controllingSession_ = session;
}

// Only ids 1 to 3 have configured poses. Any other id publishes default poses in place of earlier
// ones.
void TerminalLink::applyTerminalId(int id) {
    parts_.log("Terminal id is " + std::to_string(id));
    TerminalPoses poses;
    if (id >= 1 && id <= 3) {
        poses.startPose =
            parts_.variables.readConfigVariable(vocabulary::config::startPose(id)).value<Pose>();
        poses.ballTarget =
            parts_.variables.readConfigVariable(vocabulary::config::ballTarget(id)).value<Pose>();
    }
    terminalPoses_.set(poses);
}

void TerminalLink::requestCommand(int code) {
    // Every terminal command restarts the odometry correction timer, as do driveAlongPath and
    // stopDriving.
    parts_.odometry.restartCorrectionTimer();
    commandPulse_.request(code);
}

void TerminalLink::driveAlongPath(const PoseList& poses) {
    parts_.odometry.restartCorrectionTimer();
    PoseList path = poses;
    // The current fused pose goes in front, so a path of two waypoints is published as three poses
    // starting at the robot.
    path.insert(0, parts_.odometry.currentPose());
    path_.set(path);
    commandPulse_.request(CommandPulse::DrivePath);
}

void TerminalLink::stopDriving() {
    parts_.odometry.restartCorrectionTimer();
    // The program keeps the path it was given; only a new one is published.
    path_.update([](PoseList& path) {
        path = PoseList();
        return false;
    });
    commandPulse_.request(CommandPulse::Stop);
}

void TerminalLink::onTerminalConnected(const std::string& address) {
    parts_.observer.sendRobotStatus(false);
    parts_.observer.addTerminalMaps(address);
    parts_.log("Terminal " + address + " connected");
    parts_.state.setTerminalConnected(true);
}

void TerminalLink::onTerminalDisconnected(const std::string& address) {
    parts_.state.setTerminalConnected(false);
    parts_.observer.removeTerminalMaps(address);
    parts_.log("Terminal " + address + " disconnected");
    parts_.observer.sendRobotStatus(true);
}

bool TerminalLink::robotFree() {
    // Free only when no terminal is connected and the session has set availability.
    return !parts_.state.terminalConnected() && isAvailable();
}

void TerminalLink::restart() {
    terminalPoses_.markChanged();
    commandPulse_.restart();
}

void TerminalLink::publishPath(const std::optional<WorkspaceCorners>& workspace) {
    auto path = path_.takeIfChanged();
    if (!path) return;
    // Clamped to the workspace with the configured margin only when written, so the stored path
    // stays as the terminal sent it.
    clampPath(*path, workspace,
              parts_.variables.readConfigVariable(vocabulary::config::WorkspaceMargin).toFloat());
    parts_.variables.writeInput(input::Path, Variant(*path));
}

void TerminalLink::publishCommandPulse() {
    // next() yields this cycle's command inputs or nothing; each value goes to the input with the
    // same index in InputNames.
    const auto inputs = commandPulse_.next();
    if (!inputs) return;
    for (std::size_t i = 0; i < inputs->size(); ++i)
        parts_.variables.writeInput(CommandPulse::InputNames[i], Variant((*inputs)[i]));
}

void TerminalLink::publishTerminalPoses() {
    if (const auto poses = terminalPoses_.takeIfChanged())
        writeInputs(parts_.variables, {{input::StartPose, Variant(poses->startPose)},
                                       {input::BallTarget, Variant(poses->ballTarget)}});
}

void TerminalLink::dropTerminalsIfAsked() {
    // Read every cycle: the terminals are dropped in each cycle in which the program holds this
    // output true.
    if (parts_.variables.readOutput(vocabulary::output::DisconnectTerminal).toBool())
        parts_.observer.dropTerminals();
}

}  // namespace tavrin::device
