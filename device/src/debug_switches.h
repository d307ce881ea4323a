#pragma once
// The device dialog's two debug switches: the map debug outputs (every robot, ball and
// the turned part as the camera sees them) and the pose debug outputs (the camera,
// odometry and fused poses of this robot).
//
// Threads: set by the dialog's requests on the host thread, read by the map updater and
// the host thread; atomic, so no lock. Owned by the device.

#include <atomic>

namespace tavrin::device {

struct DebugSwitches {
    std::atomic<bool> map{false};
    std::atomic<bool> pose{false};
};

}  // namespace tavrin::device
