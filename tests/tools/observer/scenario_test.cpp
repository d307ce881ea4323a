// Scenario files: the shipped ones describe the fleet at its garages, and a file that cannot
// be used is refused with a message naming it and the cause.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "support/temp_path.h"
#include "tavrin/observer/scenario.h"
#include "tavrin/observer/world.h"
#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"

namespace {

using namespace tavrin::observer;
// This is the folder of the shipped scenario files, taken from the TAVRIN_OBSERVER_SCENARIOS
// macro. Each test joins a file name to it with "/".
const std::string Scenarios = TAVRIN_OBSERVER_SCENARIOS;

struct ShippedCase {
    const char* file;
    // Robot ids are used as garage numbers in the pose check below, so the robots are expected to
    // be numbered 0 to robots-1.
    int robots;
    // The one-robot world has none: a zone hides every ball from the device's ball search.
    int zones;
};

class ShippedScenario : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedScenario, PutsEachRobotInItsGarageAmongBallsTurnedPartAndZone) {
    const auto map = loadScenario(Scenarios + "/" + GetParam().file);
    // Both shipped files must share a workspace whose corner1 is (4000, 2500).
    EXPECT_FLOAT_EQ(map->workspace().corner1().x(), 4000);
    EXPECT_FLOAT_EQ(map->workspace().corner1().y(), 2500);
    const World world(*map);
    ASSERT_EQ(int(world.robotIds().size()), GetParam().robots);
    for (const int robot : world.robotIds()) {
        const PlanarPose pose = *world.robotPose(robot);
        // Garages lie 600 apart along x, starting at 400. For example, robot 0 stands at (400,
        // 400) and robot 2 at (1600, 400), each facing +y (theta pi/2).
        EXPECT_NEAR(pose.x, 400 + 600 * robot, 1e-3) << robot;
        EXPECT_NEAR(pose.y, 400, 1e-3) << robot;
        EXPECT_NEAR(pose.theta, M_PI / 2, 1e-6) << robot;
    }
    int pucks = 0, zones = 0;
    for (const auto& [id, object] : map->objects()) {
        // Each object adds 1 to the counter of the kind its dynamic_cast matches and 0 to the
        // other.
        pucks += dynamic_cast<const velk::vandrel::map::Puck*>(object.get()) != nullptr;
        zones += dynamic_cast<const velk::vandrel::map::UloRect*>(object.get()) != nullptr;
    }
    EXPECT_GE(pucks, 2);
    EXPECT_EQ(zones, GetParam().zones);
    // Object 101 must exist and be a Drehteil in both files. Its presence is asserted first so
    // that the at() call cannot throw.
    ASSERT_TRUE(map->objects().count(101));
    EXPECT_TRUE(dynamic_cast<const velk::vandrel::map::Drehteil*>(map->objects().at(101).get()));
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedScenario,
                         ::testing::Values(ShippedCase{"one_robot.xml", 1, 0},
                                           ShippedCase{"three_robots.xml", 3, 1}),
                         [](const auto& info) { return std::string(info.param.robots == 1 ? "OneRobot" : "ThreeRobots"); });

struct BadCase {
    const char* name;
    const char* text;
    const char* cause;  // a part of the message
};

class BadScenario : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScenario, IsRefusedNamingTheFileAndTheCause) {
    const std::string path = uniqueTempPath("observer_bad_scenario", ".xml");
    std::ofstream(path) << GetParam().text;
    try {
        loadScenario(path);
        FAIL() << "accepted";
    } catch (const ScenarioError& error) {
        // The path and the cause may appear anywhere and in either order, unlike the recording
        // test, which fixes "path:line:" as a prefix.
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().cause), std::string::npos)
            << error.what();
    }
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadScenario,
    ::testing::Values(
        BadCase{"MalformedXml", "<Map><Objects><Puck id=\"1\" x=\"1\" y=\"2\"></Map>", "XML"},
        BadCase{"EmptyFile", "", "XML"},
        BadCase{"NotAMap", "<Status />", "top element must be Map"},
        BadCase{"UnknownObject", "<Map><Objects><Comment /></Objects></Map>",
                "Element is not a known object: Comment"},
        BadCase{"RobotWithoutHeading", "<Map><Objects><Vandrel id=\"0\" x=\"1\" y=\"2\" /></Objects></Map>",
                "theta"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scenario, AMissingFileIsRefusedNamingIt) {
    // The path is unique and never written, so opening it fails. The message must read "<path>:
    // cannot open".
    const std::string path = uniqueTempPath("observer_no_such_scenario", ".xml");
    try {
        loadScenario(path);
        FAIL() << "accepted";
    } catch (const ScenarioError& error) {
        EXPECT_NE(std::string(error.what()).find(path + ": cannot open"), std::string::npos)
            << error.what();
    }
}

}  // namespace
