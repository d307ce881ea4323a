/*
 * Steers a base that can move sideways toward a target pose, and advances a pose by a velocity.
 * command first checks reached. Outside the position tolerance it drives straight at the target in
 * the robot's own frame; once inside the tolerance it turns toward the target heading. integrate
 * applies the opposite rotation to move a pose in world axes.
 */
#include "tavrin/host/program/waypoint_controller.h"

#include <algorithm>
#include <cmath>

namespace tavrin::host {

namespace {

constexpr float Pi = 3.14159265f;

// The angle in (-pi, pi].
float wrapped(float angle) {
    // remainder yields [-pi, pi], and -pi is then mapped to pi so each heading has one value; for
    // example, 3pi/2 becomes -pi/2.
    angle = std::remainder(angle, 2 * Pi);
    return angle <= -Pi ? angle + 2 * Pi : angle;
}

float distance(const velk::navigation::Pose& from, const velk::navigation::Pose& to) {
    return std::hypot(to.position[0] - from.position[0], to.position[1] - from.position[1]);
}

}  // namespace

bool WaypointController::reached(const velk::navigation::Pose& pose,
                                 const velk::navigation::Pose& target) const {
    if (distance(pose, target) > positionTolerance) return false;
    // A target without an orientation is reached by position alone.
    return !target.hasOrientation ||
           std::fabs(wrapped(target.orientation - pose.orientation)) <= headingTolerance;
}

Velocity WaypointController::command(const velk::navigation::Pose& pose,
                                     const velk::navigation::Pose& target) const {
    if (reached(pose, target)) return {};
    Velocity velocity;
    const float dx = target.position[0] - pose.position[0];
    const float dy = target.position[1] - pose.position[1];
    const float length = std::hypot(dx, dy);
    if (length > positionTolerance) {
        // Slows down over the last second of driving, so it does not overshoot.
        const float speed = std::min(maximumSpeed, length);
        const float c = std::cos(pose.orientation), s = std::sin(pose.orientation);
        // Rotates the world offset by minus the heading into the robot's frame. Facing +y (pi/2)
        // with the target 2 ahead in y gives vx = speed and vy = 0.
        velocity.vx = (c * dx + s * dy) / length * speed;
        velocity.vy = (-s * dx + c * dy) / length * speed;
    } else if (target.hasOrientation) {
        const float error = wrapped(target.orientation - pose.orientation);
        // A proportional turn with gain 2: an error of 0.1 rad gives 0.2 rad/s, capped at
        // maximumTurnRate either way.
        velocity.omega = std::clamp(2 * error, -maximumTurnRate, maximumTurnRate);
    }
    return velocity;
}

velk::navigation::Pose integrate(const velk::navigation::Pose& pose, const Velocity& velocity,
                                 double seconds) {
    velk::navigation::Pose moved = pose;
    const float c = std::cos(pose.orientation), s = std::sin(pose.orientation);
    const auto t = static_cast<float>(seconds);
    // One forward step that uses the starting heading for the whole interval, rotating the
    // body-frame velocity into world axes as the inverse of command's rotation.
    moved.position[0] += (c * velocity.vx - s * velocity.vy) * t;
    moved.position[1] += (s * velocity.vx + c * velocity.vy) * t;
    moved.orientation = wrapped(pose.orientation + velocity.omega * t);
    return moved;
}

}  // namespace tavrin::host
