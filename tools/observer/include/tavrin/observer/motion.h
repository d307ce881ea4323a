#pragma once
// How a robot moves between two camera frames: the device reports the velocity its program
// commands, in the robot's own frame ("vx" ahead, "vy" to the left, "omega" counter-clockwise),
// and the observer integrates it over one tick of simulated time. The velocity is taken as
// constant over the tick, so the robot follows an exact arc rather than a chain of straight
// steps: a robot told to drive a circle closes it, whatever the tick rate.
//
// Threads: plain values and a pure function; any thread.

namespace tavrin::observer {

// A robot pose in workspace units, heading in radians, counter-clockwise from the x axis.
struct PlanarPose {
    double x = 0;
    double y = 0;
    double theta = 0;
};

// Units per second and radians per second, in the robot's frame.
struct Velocity {
    double vx = 0;
    double vy = 0;
    double omega = 0;

    bool isZero() const { return vx == 0 && vy == 0 && omega == 0; }
};

// The pose after `seconds` at `velocity`, the heading wrapped into (-pi, pi].
PlanarPose integrate(const PlanarPose& pose, const Velocity& velocity, double seconds);

// `angle` wrapped into (-pi, pi].
double wrapAngle(double angle);

}  // namespace tavrin::observer
