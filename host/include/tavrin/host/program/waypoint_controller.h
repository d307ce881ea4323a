#pragma once
// Drives a holonomic robot to a target position: a velocity in the robot's own frame
// toward the target, slowing down near it, and a turn toward the target's heading once
// there if it has one.
//
// Threads: any; a value type.

#include "velk/navigation/pose.h"

namespace tavrin::host {

struct Velocity {
    float vx = 0;  // forward, in the robot's frame, units per second
    float vy = 0;  // to the left
    float omega = 0;  // radians per second, counter-clockwise
    bool operator==(const Velocity& other) const {
        return vx == other.vx && vy == other.vy && omega == other.omega;
    }
};

struct WaypointController {
    float maximumSpeed = 400;
    float maximumTurnRate = 1.5f;
    // Closer than this counts as there.
    float positionTolerance = 25;
    float headingTolerance = 0.05f;

    // Whether `pose` has reached `target` (its heading too, when the target has one).
    bool reached(const velk::navigation::Pose& pose, const velk::navigation::Pose& target) const;
    // The velocity that brings `pose` toward `target`; zero once reached.
    Velocity command(const velk::navigation::Pose& pose, const velk::navigation::Pose& target) const;
};

// The pose after moving at `velocity` for `seconds`, the velocity in the pose's frame.
velk::navigation::Pose integrate(const velk::navigation::Pose& pose, const Velocity& velocity,
                                 double seconds);

}  // namespace tavrin::host
