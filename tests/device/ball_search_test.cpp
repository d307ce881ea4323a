// The ball search: the field of view around the robot's heading, the line of sight, the
// map's order, and headings a received map may carry that are no usable angle.

#include "ball_search.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/circle.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using velk::math::Vector2f;
using velk::navigation::Pose;
using velk::vandrel::map::Puck;
using velk::vandrel::map::Vandrel;
using velk::vandrel::math::geometry2d::Circle;
using velk::vandrel::math::geometry2d::Map;

constexpr int RobotId = 1;
constexpr float Distance = 1000;

// A map holding this robot at the origin, selected as the device's map updater leaves it.
class BallSearchTest : public ::testing::Test {
  protected:
    BallSearchTest() {
        auto robot = boost::make_shared<Vandrel>(Vector2f(0, 0), 0.0f);
        robot->setId(RobotId);
        map.addObject(robot);
        map.select(RobotId);
    }

    Vector2f addPuck(int id, float x, float y) {
        auto puck = boost::make_shared<Puck>();
        puck->setId(id);
        puck->setPosition(Vector2f(x, y));
        map.addObject(puck);
        return Vector2f(x, y);
    }
    Vector2f addPuckAtBearing(int id, double bearing) {
        return addPuck(id, static_cast<float>(Distance * std::cos(bearing)),
                       static_cast<float>(Distance * std::sin(bearing)));
    }
    void addDisc(int id, float x, float y, float radius) {
        auto disc = boost::make_shared<Circle>(Vector2f(x, y), radius);
        disc->setId(id);
        map.addObject(disc);
    }

    Map map;
};

struct ViewCase {
    const char* name;
    float heading;
    double bearing;
    bool visible;
};

TEST_F(BallSearchTest, ABallIsSeenWithinATenthOfAHalfTurnOfTheHeading) {
    const std::vector<ViewCase> cases = {
        {"0.3 left of the heading", 0, 0.3, true},
        {"0.32 left of the heading", 0, 0.32, false},
        {"0.3 right of the heading", 0, -0.3, true},
        {"0.32 right of the heading", 0, -0.32, false},
        {"behind the robot", 0, 3.1, false},
        {"across +-pi, heading left", 3.0f, -3.0, true},
        {"across +-pi, heading right", -3.0f, 3.0, true},
        {"heading beyond a full turn", 6.3831855f, 0.0, true},
        {"heading below minus a full turn", -6.5f, -0.3, true},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same id each time: every case replaces the ball of the one before.
        const Vector2f ball = addPuckAtBearing(10, c.bearing);
        const auto found = findVisibleBall(map, Pose::at(0, 0, c.heading));
        EXPECT_EQ(found.has_value(), c.visible);
        if (found) EXPECT_EQ(*found, ball);
    }
}

TEST_F(BallSearchTest, ABallBehindAnotherShapeIsNotSeen) {
    addPuck(10, Distance, 0);
    addDisc(20, Distance / 2, 0, 100);
    EXPECT_FALSE(findVisibleBall(map, Pose::at(0, 0, 0)));
}

TEST_F(BallSearchTest, ABallHidesTheBallBehindIt) {
    addPuck(4, Distance, 0);
    const Vector2f near = addPuck(6, Distance / 2, 0);
    EXPECT_EQ(findVisibleBall(map, Pose::at(0, 0, 0)), near);
}

TEST_F(BallSearchTest, TheFirstVisibleBallInMapOrderWins) {
    addDisc(2, Distance / 2, 150, 20);  // in view, but no ball
    addPuck(3, -Distance, 0);           // behind the robot
    addPuck(8, Distance * 0.8f, 50);
    const Vector2f first = addPuck(5, Distance, -100);
    EXPECT_EQ(findVisibleBall(map, Pose::at(0, 0, 0)), first);
}

TEST_F(BallSearchTest, AHeadingOrBearingThatIsNoUsableAngleSeesNoBall) {
    addPuck(10, Distance, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 3e38 rad is a heading in earnest, about 2.5 rad off the ball either way; subtracting
    // whole turns from it in float never gets there.
    const std::vector<std::pair<const char*, Pose>> robots = {
        {"heading 3e38", Pose::at(0, 0, 3e38f)}, {"heading -3e38", Pose::at(0, 0, -3e38f)},
        {"heading inf", Pose::at(0, 0, inf)},    {"heading -inf", Pose::at(0, 0, -inf)},
        {"heading nan", Pose::at(0, 0, nan)},    {"position nan", Pose::at(nan, 0, 0)},
    };
    for (const auto& robot : robots) {
        SCOPED_TRACE(robot.first);
        EXPECT_FALSE(findVisibleBall(map, robot.second));
    }
}

}  // namespace
