// Motion integration: a robot-frame velocity held over a tick moves the robot along the
// exact arc, so the path does not depend on how finely time is cut.

#include <gtest/gtest.h>

#include <cmath>

#include "tavrin/observer/motion.h"

namespace {

using tavrin::observer::integrate;
using tavrin::observer::PlanarPose;
using tavrin::observer::Velocity;

// pi to double precision, for headings and the expected turn radius.
constexpr double Pi = 3.14159265358979323846;

// velocity is in the robot's frame (ahead, left, turn rate) and is held for `seconds`.
struct MotionCase {
    const char* name;
    PlanarPose start;
    Velocity velocity;
    double seconds;
    PlanarPose expected;
};

class Motion : public ::testing::TestWithParam<MotionCase> {};

// A single call must land on the exact arc: 1e-9 for position, 1e-12 for heading.
TEST_P(Motion, EndsWhereTheArcEnds) {
    const MotionCase& c = GetParam();
    const PlanarPose end = integrate(c.start, c.velocity, c.seconds);
    EXPECT_NEAR(end.x, c.expected.x, 1e-9);
    EXPECT_NEAR(end.y, c.expected.y, 1e-9);
    EXPECT_NEAR(end.theta, c.expected.theta, 1e-12);
}

// Twenty ticks of seconds/20 must reach the same pose, which only an exact arc per tick gives; the
// looser tolerances allow for rounding that accumulates over the steps.
TEST_P(Motion, TwentySmallTicksEndWhereOneLargeTickEnds) {
    const MotionCase& c = GetParam();
    PlanarPose pose = c.start;
    for (int tick = 0; tick < 20; ++tick) pose = integrate(pose, c.velocity, c.seconds / 20);
    EXPECT_NEAR(pose.x, c.expected.x, 1e-6);
    EXPECT_NEAR(pose.y, c.expected.y, 1e-6);
    EXPECT_NEAR(pose.theta, c.expected.theta, 1e-9);
}

// A quarter turn at 100 units/s ahead and pi/2 rad/s runs on a circle of radius 200/pi.
const double R = 200 / Pi;

// SidewaysToTheLeft: facing +y, left is -x, so 50 for 2 s gives 10-100 = -90. A turn's radius is
// v/omega, 100/(pi/2) = 200/pi. A heading of 3+1 = 4 passes pi and wraps to 4-2pi.
INSTANTIATE_TEST_SUITE_P(
    Cases, Motion,
    ::testing::Values(
        MotionCase{"StraightAheadAlongX", {0, 0, 0}, {100, 0, 0}, 2, {200, 0, 0}},
        MotionCase{"StraightAheadFacingUp", {400, 400, Pi / 2}, {500, 0, 0}, 1, {400, 900, Pi / 2}},
        MotionCase{"SidewaysToTheLeft", {10, 20, Pi / 2}, {0, 50, 0}, 2, {-90, 20, Pi / 2}},
        MotionCase{"QuarterTurnLeft", {0, 0, 0}, {100, 0, Pi / 2}, 1, {R, R, Pi / 2}},
        MotionCase{"QuarterTurnRight", {0, 0, 0}, {100, 0, -Pi / 2}, 1, {R, -R, -Pi / 2}},
        MotionCase{"RotatingInPlace", {5, 6, 0.5}, {0, 0, 1}, 2, {5, 6, 2.5}},
        MotionCase{"RotationWrapsPastPi", {0, 0, 3}, {0, 0, 1}, 1, {0, 0, 4 - 2 * Pi}},
        MotionCase{"FullCircleComesBack", {100, 100, 0}, {100, 0, 2 * Pi}, 1, {100, 100, 0}},
        MotionCase{"StandingStill", {1, 2, 3}, {0, 0, 0}, 5, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// 1000 ticks of 7.3*0.05 = 0.365 rad each; after every tick the heading must lie in (-pi, pi],
// with -pi itself excluded.
TEST(Motion, HeadingStaysWithinMinusPiAndPi) {
    PlanarPose pose{0, 0, 0};
    for (int tick = 0; tick < 1000; ++tick) {
        pose = integrate(pose, {0, 0, 7.3}, 0.05);
        ASSERT_GT(pose.theta, -Pi);
        ASSERT_LE(pose.theta, Pi);
    }
}

}  // namespace
