#pragma once
// The ten units' names and their own variables, as the host program and the runner's
// catalogue know them. A unit variable that carries a device variable of the same name
// ("connected", "vx", "path" and the like) is spelled in device_variables.h and not here;
// only the names the units add of their own are.
//
// Header-only constants: nothing here has a thread, a lock or an owner.

namespace tavrin::vocabulary {

// Forwards the device's link state, hands the program's "disconnect_terminal" on.
namespace connection_status {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Connection Status";
}

// Forwards the fixed poses the device hands out when a terminal acquires the robot.
namespace fix_poses {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Fix Poses";
}

// Forwards the fused pose and the odometry's state under names of its own.
namespace pose_reader {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Pose Reader";
inline constexpr char Pose[] = "pose";
inline constexpr char Initialized[] = "initialized";
inline constexpr char Timer[] = "timer";
}  // namespace pose_reader

// Hands the program's odometry pose to the device.
namespace pose_writer {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Pose Writer";
// The same name as the pose the reader hands out.
using pose_reader::Pose;
}  // namespace pose_writer

// Hands the program's sensor state to the device.
namespace state_writer {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader State Writer";
}

// Hands the program's velocities to the device.
namespace velocity_writer {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Velocity Writer";
}

// Forwards the terminal's command pulses.
namespace command {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Command";
}

// Forwards the device's view of the workspace, hands the program's ball search on.
namespace map {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Map";
}

// Forwards the device's path with its number of waypoints.
namespace path {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Path";
inline constexpr char Length[] = "length";
}  // namespace path

// Turns the program's task switches into the device's task code.
namespace task {
inline constexpr char Name[] = "VELK GmbH Tavrin Dader Task";
inline constexpr char Idle[] = "idle_task";
inline constexpr char LeaveGarage[] = "leavegarage_task";
inline constexpr char DriveHome[] = "drivehome_task";
inline constexpr char DrivePath[] = "drivepath_task";
}  // namespace task

}  // namespace tavrin::vocabulary
