#pragma once
// The names of the device's variables, as the host program, the units, the dialog and the
// runner's catalogue know them. Each name is spelled here and nowhere else; a name that
// carries a number (a robot, a terminal, a distance sensor) is made by the function beside
// its prefix.
//
// Header-only constants: nothing here has a thread, a lock or an owner.

#include <string>

namespace tavrin::vocabulary {

// The device's settings, read from the host's configuration variables.
namespace config {
inline constexpr char RobotId[] = "RobotId";
inline constexpr char ZezovizorIP[] = "ZezovizorIP";
inline constexpr char ZezovizorCommandPort[] = "ZezovizorCommandPort";
inline constexpr char ZezovizorReconnectTimeout[] = "ZezovizorReconnectTimeout";
inline constexpr char MapWaitTime[] = "MapWaitTime";
inline constexpr char StatusReceiverIP[] = "StatusReceiverIP";
inline constexpr char StatusReceiverPort[] = "StatusReceiverPort";
inline constexpr char UpdaterServerPort[] = "UpdaterServerPort";
inline constexpr char CommandPort[] = "CommandPort";
inline constexpr char TerminalMapPort[] = "TerminalMapPort";
inline constexpr char WorkspaceMargin[] = "workspacemargin";

// Per robot of the fleet (0 to 2): where it parks.
inline constexpr char GaragePosePrefix[] = "GaragePose";
inline std::string garagePose(int robotId) {
    return GaragePosePrefix + std::to_string(robotId);
}
// Per terminal (1 to 3): the start pose and the ball target handed to the program.
inline constexpr char StartPosePrefix[] = "StartPose";
inline std::string startPose(int terminalId) {
    return StartPosePrefix + std::to_string(terminalId);
}
inline constexpr char BallTargetPrefix[] = "BallTarget";
inline std::string ballTarget(int terminalId) {
    return BallTargetPrefix + std::to_string(terminalId);
}
}  // namespace config

// What the device writes for the host program each cycle.
namespace input {
inline constexpr char Connected[] = "connected";
inline constexpr char TerminalConnected[] = "terminal_connected";
inline constexpr char FusedPose[] = "pose_i";
inline constexpr char OdometryInitialized[] = "odometry_initialized";
inline constexpr char OdometryCorrectionTimer[] = "odometry_correction_timer";
inline constexpr char BallVisible[] = "ballvisible";
inline constexpr char BallPose[] = "ballpose";
inline constexpr char WorkspaceUpperLeftX[] = "workspaceulx";
inline constexpr char WorkspaceUpperLeftY[] = "workspaceuly";
inline constexpr char WorkspaceLowerRightX[] = "workspacelrx";
inline constexpr char WorkspaceLowerRightY[] = "workspacelry";
inline constexpr char Path[] = "path";
// The terminal's commands, each pulsed true for a few cycles.
inline constexpr char AcquireRobot[] = "acquireRobot";
inline constexpr char ReleaseRobot[] = "releaseRobot";
inline constexpr char DrivePath[] = "drivePath";
inline constexpr char ObjectFetch[] = "objectFetch";
inline constexpr char Stop[] = "stop";
inline constexpr char TurnedPartPose[] = "drehteilpose";
inline constexpr char TurnedPartRadius[] = "drehteilradius";
inline constexpr char StartPose[] = "startpose";
inline constexpr char BallTarget[] = "balltarget";
inline constexpr char GaragePose[] = "garagepose";
}  // namespace input

// What the host program writes for the device each cycle.
namespace output {
inline constexpr char Bumper[] = "bumper";
inline constexpr char BatteryVoltage[] = "batteryVoltage";
inline constexpr char BatteryVoltageLow[] = "batteryVoltageLow";
// The distance sensors, 0 to DistanceSensors - 1.
inline constexpr int DistanceSensors = 9;
inline constexpr char DistancePrefix[] = "distance";
inline std::string distance(int sensor) {
    return DistancePrefix + std::to_string(sensor);
}
inline constexpr char VelocityX[] = "vx";
inline constexpr char VelocityY[] = "vy";
inline constexpr char Omega[] = "omega";
inline constexpr char OdometryPose[] = "pose_o";
inline constexpr char TriggerBallSearch[] = "triggerballsearch";
inline constexpr char Task[] = "task";
inline constexpr char DrivePathNextWaypoint[] = "drivepath_next_waypoint";
inline constexpr char DisconnectTerminal[] = "disconnect_terminal";
}  // namespace output

// The debug outputs the device dialog shows, written while its debug switches are on.
namespace state {
inline constexpr char OdometryPose[] = "debugOdometryPose";
inline constexpr char RealPose[] = "debugRealPose";
inline constexpr char CameraPose[] = "debugCameraPose";
// Per robot of the fleet (0 to 2), as the camera sees it.
inline constexpr char RobotPrefix[] = "debugRobot";
inline std::string robot(int robotId) {
    return RobotPrefix + std::to_string(robotId);
}
inline constexpr char TurnedPart[] = "debugDrehteil";
inline constexpr char Balls[] = "debugBalls";
inline constexpr char Workspace[] = "debugWorkspace";
}  // namespace state

}  // namespace tavrin::vocabulary
