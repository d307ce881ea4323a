// The world a demo runs in, read from a scenario, and the square paths it allows: inside
// the workspace (and the device's margin), out of the turned part, clear of the
// neighbour's square.

#include "demo_world.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tavrin/launch/launch_support.h"

namespace {

using tavrin::demo::DemoWorld;
using testing::HasSubstr;
using velk::math::Vector2f;
namespace fs = std::filesystem;

// An empty workspace far larger than any square: only what a case adds limits the side.
DemoWorld openField() {
    DemoWorld world;
    world.workspace0 = {0, 0};
    world.workspace1 = {10000, 10000};
    world.robotRadius = 210;
    return world;
}

TEST(SquareFit, TheLargestSideIsSetByWhatTheSquareWouldHitFirst) {
    struct Case {
        const char* what;
        std::function<void(DemoWorld&)> change;
        int robots;
        int largest;
        const char* problem;
    };
    const std::vector<Case> cases = {
        // Robot 0 starts at (1000, 1500); the device keeps waypoints 250 from the edge.
        {"the workspace's top edge",
         [](DemoWorld& w) {
             w.workspace1 = {4000, 2500};
         },
         1, 750, "robot 0's square would leave the workspace"},
        {"the turned part right above the start pose",
         [](DemoWorld& w) {
             w.turnedPart = Vector2f(1000, 2500);
             w.turnedPartRadius = 790;
         },
         1, 210, "robot 0's square would run through the turned part"},
        // Posts stand 1000 apart: two discs of 210 need 420 between the squares.
        {"the neighbour's square", [](DemoWorld&) {}, 3, 580,
         "robot 1's square would meet robot 0's"},
    };
    for (const Case& c : cases) {
        DemoWorld world = openField();
        c.change(world);
        EXPECT_EQ(tavrin::demo::largestSquare(world, c.robots, 5000), c.largest) << c.what;
        EXPECT_FALSE(tavrin::demo::squareProblem(world, c.robots, c.largest)) << c.what;
        const auto problem = tavrin::demo::squareProblem(world, c.robots, c.largest + 1);
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(*problem, c.problem) << c.what;
    }
}

TEST(SquareFit, TheLimitCapsTheLargestSideAndNoSideFitsAPostOutsideTheWorkspace) {
    DemoWorld world = openField();
    EXPECT_EQ(tavrin::demo::largestSquare(world, 1, 800), 800);
    world.workspace1 = {1100, 10000};  // the start pose at x 1000 is within the margin
    EXPECT_EQ(tavrin::demo::largestSquare(world, 1, 800), 0);
}

class ScenarioFile : public ::testing::Test {
  protected:
    ScenarioFile()
        : path_(fs::temp_directory_path() / ("tavrin-world-" + std::to_string(getpid()) + ".xml")) {
    }
    ~ScenarioFile() override { fs::remove(path_); }
    void write(const std::string& text) { std::ofstream(path_) << text; }

    const fs::path path_;
};

TEST_F(ScenarioFile, GivesTheRobotsWithTheirGaragesTheWorkspaceAndTheTurnedPart) {
    write(
        R"(<?xml version="1.0" ?><!-- a world --><Map id="1">)"
        R"(<Workspace><Rect x0="0" y0="0" x1="4000" y1="2500" /></Workspace><Objects>)"
        R"(<Vandrel id="0" x="400" y="400" theta="1.5" /><Vandrel id="2" x="1600" y="450" theta="0" />)"
        R"(<Puck id="10" x="400" y="1300" /><Drehteil id="101" x="2600" y="2400" /></Objects></Map>)");
    const DemoWorld world = tavrin::demo::readDemoWorld(path_.string());
    EXPECT_EQ(world.workspace1, Vector2f(4000, 2500));
    ASSERT_EQ(world.robots.size(), 2u);
    EXPECT_EQ(world.robots.at(0).position, Vector2f(400, 400));
    EXPECT_FLOAT_EQ(world.robots.at(0).heading, 1.5f);
    EXPECT_EQ(world.robots.at(2).position, Vector2f(1600, 450));
    ASSERT_TRUE(world.turnedPart);
    EXPECT_EQ(*world.turnedPart, Vector2f(2600, 2400));
    EXPECT_FLOAT_EQ(world.turnedPartRadius, 790);
    EXPECT_FLOAT_EQ(world.robotRadius, 210);
}

TEST_F(ScenarioFile, WhatIsNoWorldIsRefusedNamingTheFile) {
    for (const std::string& text : {std::string("<Map><Workspace>"), std::string("not xml")}) {
        write(text);
        try {
            tavrin::demo::readDemoWorld(path_.string());
            ADD_FAILURE() << text;
        } catch (const tavrin::launch::UsageError& e) {
            EXPECT_THAT(e.what(), HasSubstr(path_.string()));
        }
    }
    EXPECT_THROW(tavrin::demo::readDemoWorld("/no/such/world.xml"), tavrin::launch::UsageError);
}

}  // namespace
