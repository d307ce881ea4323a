#include "tavrin/observer/motion.h"

#include <cmath>

namespace tavrin::observer {

namespace {
constexpr double Pi = 3.14159265358979323846;
// Below this turn per tick the arc formulas lose precision to cancellation; the straight
// step is then exact to far better than a camera could tell.
constexpr double StraightTurn = 1e-9;
}  // namespace

double wrapAngle(double angle) {
    if (!std::isfinite(angle)) return 0;
    double wrapped = std::remainder(angle, 2 * Pi);  // [-pi, pi]
    if (wrapped <= -Pi) wrapped += 2 * Pi;
    return wrapped;
}

PlanarPose integrate(const PlanarPose& pose, const Velocity& velocity, double seconds) {
    const double turn = velocity.omega * seconds;
    // The displacement in the frame the robot had at the start of the tick.
    double ahead = 0;
    double left = 0;
    if (std::abs(turn) < StraightTurn) {
        ahead = velocity.vx * seconds;
        left = velocity.vy * seconds;
    } else {
        // The robot-frame velocity turns with the robot: its integral over the tick is the
        // rotation integral applied to (vx, vy).
        const double s = std::sin(turn) / velocity.omega;
        const double c = (1 - std::cos(turn)) / velocity.omega;
        ahead = velocity.vx * s - velocity.vy * c;
        left = velocity.vx * c + velocity.vy * s;
    }
    const double cosTheta = std::cos(pose.theta);
    const double sinTheta = std::sin(pose.theta);
    return PlanarPose{pose.x + cosTheta * ahead - sinTheta * left,
                      pose.y + sinTheta * ahead + cosTheta * left, wrapAngle(pose.theta + turn)};
}

}  // namespace tavrin::observer
