// The simulated world without sockets: robots driven by velocities, pucks carried by the
// robot that drives onto them and left where it stops, and what the camera sees of it all.

#include <gtest/gtest.h>

#include <cmath>

#include "tavrin/observer/camera_noise.h"
#include "tavrin/observer/scenario.h"
#include "tavrin/observer/world.h"
#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"

namespace {

using namespace tavrin::observer;
constexpr double Pi = 3.14159265358979323846;

// Robot 0 at the origin facing +x with ball 10 ahead of it; robot 1 far off; ball 11 lies
// under robot 1 from the start.
World makeWorld() {
    return World(*parseScenario(
        R"(<Map id="4"><Workspace><Rect x0="-1000" y0="-1000" x1="3000" y1="3000" /></Workspace>)"
        R"(<Objects><Vandrel id="0" x="0" y="0" theta="0" />)"
        R"(<Vandrel id="1" x="2000" y="2000" theta="0" />)"
        R"(<Puck id="10" x="500" y="30" /><Puck id="11" x="2050" y="2000" />)"
        R"(<Drehteil id="101" x="1500" y="-500" />)"
        R"(<UloRect id="200" x0="2500" y0="2500" x1="3000" y1="3000" /></Objects></Map>)",
        "world"));
}

// Steps at 20 Hz for `seconds`.
void run(World& world, double seconds) {
    for (int tick = 0; tick < std::lround(seconds * 20); ++tick) world.step(0.05);
}

class PuckCarrying : public ::testing::Test {
  protected:
    World world_ = makeWorld();
};

TEST_F(PuckCarrying, ARobotDrivingOntoABallTakesItAlongUntilItStops) {
    ASSERT_TRUE(world_.setVelocity(0, {500, 0, 0}));
    run(world_, 0.5);  // at x 250: the ball (centre at 500) is not yet on the robot
    EXPECT_FALSE(world_.carrierOf(10));
    EXPECT_DOUBLE_EQ(world_.puckPosition(10)->x, 500);

    run(world_, 0.5);  // at x 500: it is
    ASSERT_EQ(world_.carrierOf(10), 0);
    const PlanarPose pickedAt = *world_.puckPosition(10);
    const PlanarPose robotAt = *world_.robotPose(0);
    const double ahead = pickedAt.x - robotAt.x;
    const double left = pickedAt.y - robotAt.y;

    // Carried: the ball keeps its place relative to the robot, turning with it.
    ASSERT_TRUE(world_.setVelocity(0, {0, 0, Pi / 2}));
    run(world_, 1);
    const PlanarPose turned = *world_.robotPose(0);
    ASSERT_NEAR(turned.theta, Pi / 2, 1e-9);
    EXPECT_NEAR(world_.puckPosition(10)->x, turned.x - left, 1e-6);
    EXPECT_NEAR(world_.puckPosition(10)->y, turned.y + ahead, 1e-6);
    ASSERT_TRUE(world_.setVelocity(0, {400, 0, 0}));
    run(world_, 1);
    EXPECT_NEAR(world_.puckPosition(10)->y, world_.robotPose(0)->y + ahead, 1e-6);

    // Stopped at the target: the ball stays there, and does not come along when the robot
    // drives off again.
    ASSERT_TRUE(world_.setVelocity(0, {0, 0, 0}));
    EXPECT_FALSE(world_.carrierOf(10));
    const PlanarPose droppedAt = *world_.puckPosition(10);
    ASSERT_TRUE(world_.setVelocity(0, {-500, 0, 0}));
    run(world_, 1);
    EXPECT_FALSE(world_.carrierOf(10));
    EXPECT_DOUBLE_EQ(world_.puckPosition(10)->x, droppedAt.x);
    EXPECT_DOUBLE_EQ(world_.puckPosition(10)->y, droppedAt.y);
}

TEST_F(PuckCarrying, ABallUnderARobotFromTheStartStaysWhenItDrivesOff) {
    ASSERT_TRUE(world_.setVelocity(1, {300, 0, 0}));
    run(world_, 1);
    EXPECT_FALSE(world_.carrierOf(11));
    EXPECT_DOUBLE_EQ(world_.puckPosition(11)->x, 2050);
}

TEST(World, UnknownRobotsAreRefused) {
    World world = makeWorld();
    EXPECT_FALSE(world.setVelocity(2, {100, 0, 0}));
    EXPECT_FALSE(world.robotPose(2));
    EXPECT_EQ(world.robotIds(), (std::vector<int>{0, 1}));
}

class CameraView : public ::testing::Test {
  protected:
    World world_ = makeWorld();
};

TEST_F(CameraView, ShowsEveryKindWhereItIsNow) {
    ASSERT_TRUE(world_.setVelocity(0, {0, 100, 0.5}));
    world_.step(0.05);
    const auto map = world_.snapshot();
    EXPECT_EQ(map->id(), 4);
    EXPECT_FLOAT_EQ(map->workspace().corner1().x(), 3000);
    const auto& objects = map->objects();
    ASSERT_EQ(objects.size(), 6u);

    const auto* robot = dynamic_cast<const velk::vandrel::map::Vandrel*>(objects.at(0).get());
    ASSERT_TRUE(robot);
    const PlanarPose exact = *world_.robotPose(0);
    EXPECT_FLOAT_EQ(robot->position().x(), float(exact.x));
    EXPECT_FLOAT_EQ(robot->position().y(), float(exact.y));
    EXPECT_FLOAT_EQ(robot->orientation(), float(exact.theta));
    EXPECT_GT(exact.y, 0);
    EXPECT_TRUE(dynamic_cast<const velk::vandrel::map::Puck*>(objects.at(10).get()));
    EXPECT_TRUE(dynamic_cast<const velk::vandrel::map::Drehteil*>(objects.at(101).get()));
    EXPECT_TRUE(dynamic_cast<const velk::vandrel::map::UloRect*>(objects.at(200).get()));
}

TEST_F(CameraView, NoiseMovesOnlyWhatTheCameraSeesAndRepeatsWithItsSeed) {
    CameraNoise first(20, 7);
    CameraNoise again(20, 7);
    CameraNoise other(20, 8);
    double squares = 0;
    constexpr int Frames = 400;
    for (int frame = 0; frame < Frames; ++frame) {
        const auto seen = world_.snapshot(&first);
        const auto a = seen->objects().at(1);
        const auto b = world_.snapshot(&again)->objects().at(1);
        const auto c = world_.snapshot(&other)->objects().at(1);
        EXPECT_EQ(a->position().x(), b->position().x());
        EXPECT_EQ(a->orientation(), b->orientation());
        EXPECT_NE(a->position().x(), c->position().x());
        squares += std::pow(a->position().x() - 2000.0, 2);
        // The balls and the turned part are not blurred.
        EXPECT_EQ(seen->objects().at(11)->position().x(), 2050);
    }
    // The spread is the sigma asked for (within what 400 samples allow).
    EXPECT_NEAR(std::sqrt(squares / Frames), 20, 3);
    // The world itself did not move.
    EXPECT_EQ(world_.robotPose(1)->x, 2000);
}

}  // namespace
