#include "ball_search.h"

#include <cmath>

#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

// How far off the heading a ball is still seen: pi/10.
constexpr float FieldOfViewHalfAngle = 0.31415927f;
constexpr double TwoPi = 6.283185307179586;

// `angle` taken to [-pi, pi]. A remainder, not repeated subtraction: a float heading near
// 3e38 does not change when 2 pi is subtracted from it, and the search must end.
double normalised(double angle) {
    return std::remainder(angle, TwoPi);
}

bool isInView(const velk::math::Vector2f& target, const velk::navigation::Pose& robot) {
    const velk::math::Vector2f offset = target - robot.position;
    const double bearing =
        std::atan2(static_cast<double>(offset.y()), static_cast<double>(offset.x()));
    if (!std::isfinite(bearing) || !std::isfinite(robot.orientation)) return false;
    return std::fabs(normalised(bearing - robot.orientation)) < FieldOfViewHalfAngle;
}

}  // namespace

std::optional<velk::math::Vector2f> findVisibleBall(const velk::vandrel::math::geometry2d::Map& map,
                                                    const velk::navigation::Pose& robot) {
    for (const auto& entry : map.objects()) {
        const auto* ball = dynamic_cast<const velk::vandrel::map::Puck*>(entry.second.get());
        if (!ball) continue;
        const velk::math::Vector2f position = ball->position();
        // The ball is the moving shape, so it does not block itself.
        if (isInView(position, robot) && map.isPathFree(*ball, robot.position)) return position;
    }
    return std::nullopt;
}
