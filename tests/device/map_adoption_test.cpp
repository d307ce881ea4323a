// Maps handed to a running device as the updater hands them over: which are adopted, what
// the debug outputs and inputs make of them, and the task that goes out with them.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <string>
#include <thread>

#include "direct_device.h"
#include "velk/core/xml_text.h"
#include "velk/navigation/pose_list.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using plugin::simulation::VariableKind;
using velk::navigation::Pose;
using velk::navigation::PoseList;
using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::MapPtr;
using namespace std::chrono_literals;

// A map with a 2000 x 1000 workspace and the given objects.
MapPtr mapWith(const std::string& objects, const std::string& workspace =
                                               R"(x0="0" y0="0" x1="2000" y1="1000")") {
    // The default workspace spans 0..2000 in x and 0..1000 in y; tests pass another attribute
    // string to move one corner. A parse failure is reported with EXPECT_TRUE because this helper
    // returns a value and cannot use ASSERT.
    TiXmlDocument document;
    EXPECT_TRUE(velk::core::xml::parse(
        document, "<Map><Workspace><Rect " + workspace + " /></Workspace><Objects>" + objects +
                      "</Objects></Map>"));
    return Map::fromXml(*document.RootElement());
}

// This robot, id 0, at (500, 500) facing 0; a map must contain it to be adopted, as the test whose
// map holds only robot 1 shows.
const std::string Robot0 = R"(<Vandrel id="0" x="500" y="500" theta="0" />)";

// DirectDevice is constructed first, so connect() can use the device before link_ is set; the run
// is started once the link is up.
class MapAdoption : public DirectDevice {
  protected:
    // Connected, for the device reads its robot id when it connects.
    MapAdoption() : link_(connect()) { device_.start(); }

    // Hands the map over and waits until the device adopted it.
    void adopt(const MapPtr& map) {
        device_.handOverMap(map);
        // Compares the snapshot's map pointer, not its content: only this very object counts as
        // adopted.
        ASSERT_TRUE(waitFor([&] { return device_.snapshot().map == map; }));
    }
    // Hands the map over and waits until the map debug outputs show it.
    void show(const MapPtr& map) {
        // Counts writes of debugBalls instead of watching the snapshot, so it also works for maps
        // that are not adopted; it needs map debug switched on, or no write comes and the wait
        // fails.
        const auto before = stateWrites("debugBalls");
        device_.handOverMap(map);
        ASSERT_TRUE(waitFor([&] { return stateWrites("debugBalls") > before; }));
    }
    Variant state(const std::string& name) {
        return rig_.variables().read(VariableKind::State, name);
    }
    Variant input(const std::string& name) {
        return rig_.variables().read(VariableKind::Input, name);
    }
    // Write counts, not values, show whether the device wrote an unchanged value again.
    std::uint64_t stateWrites(const std::string& name) {
        return rig_.variables().writeCount(VariableKind::State, name);
    }
    std::uint64_t inputWrites(const std::string& name) {
        return rig_.variables().writeCount(VariableKind::Input, name);
    }
    void setOutput(const std::string& name, const Variant& value) {
        rig_.setOutput(name, value);
    }
    void cycle() {
        // Inputs are published before outputs are processed, so the effect of an output set now
        // shows only at the next cycle's publish; that is why some tests cycle twice after setting
        // an output.
        device_.publishInputs();
        device_.processOutputs();
    }

    PeerSocket link_;
};

}  // namespace

TEST_F(MapAdoption, MapDebugShowsTheRobotsTheTurnedPartAndTheBallsInIdOrder) {
    // Switches map debug on; the same call with false switches it off further down.
    device_.directExec(Variant(1), Variant(true));
    // The pucks come in the order 7, 5, yet debugBalls lists 5 first: balls are published in id
    // order, not map order. There is no robot 1, so its slot shows a null pose.
    show(mapWith(R"(<Vandrel id="2" x="10" y="20" theta="1" /><Puck id="7" x="70" y="7" />)"
                 R"(<Puck id="5" x="50" y="5" /><Drehteil id="101" x="900" y="100" />)" +
                 Robot0));

    EXPECT_EQ(state("debugRobot0").value<Pose>(), Pose::at(500, 500, 0));
    EXPECT_TRUE(state("debugRobot1").value<Pose>().isNull);
    EXPECT_EQ(state("debugRobot2").value<Pose>(), Pose::at(10, 20, 1));
    EXPECT_EQ(state("debugDrehteil").value<Pose>().position, velk::math::Vector2f(900, 100));
    const auto balls = state("debugBalls").value<PoseList>();
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls[0].position, velk::math::Vector2f(50, 5));
    EXPECT_EQ(balls[1].position, velk::math::Vector2f(70, 7));
    // The Rect x0 y0 x1 y1 becomes the upper-left (x0, y1) and lower-right (x1, y0) corners.
    EXPECT_EQ(state("debugWorkspace").value<PoseList>(),
              (PoseList{Pose::at(0, 1000), Pose::at(2000, 0)}));

    // Switching map debug off clears its outputs, once.
    const auto writes = stateWrites("debugRobot0");
    device_.directExec(Variant(1), Variant(false));
    // The second switch-off finds debug already off and writes nothing, so the count rises by one
    // only.
    device_.directExec(Variant(1), Variant(false));
    EXPECT_EQ(stateWrites("debugRobot0"), writes + 1);
    EXPECT_TRUE(state("debugRobot0").value<Pose>().isNull);
    EXPECT_TRUE(state("debugBalls").value<PoseList>().empty());
}

TEST_F(MapAdoption, AMapWithoutThisRobotIsShownButNotAdopted) {
    device_.directExec(Variant(1), Variant(true));
    const MapPtr first = mapWith(Robot0);
    adopt(first);
    // Robot 1 alone is not this robot, so the map reaches the debug outputs but the snapshot keeps
    // first.
    show(mapWith(R"(<Vandrel id="1" x="10" y="20" theta="1" />)"));
    // Shown once, not again and again while it waits for a newer map.
    const auto shown = stateWrites("debugBalls");
    // The debug outputs must stay still for a while: nothing is awaited.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(stateWrites("debugBalls"), shown);
    EXPECT_EQ(device_.snapshot().map, first);
}

TEST_F(MapAdoption, TheCameraPoseResetsThePublishedPose) {
    device_.directExec(Variant(3), Variant(true));
    adopt(mapWith(R"(<Vandrel id="0" x="100" y="0" theta="1.5707964" />)"));
    EXPECT_EQ(state("debugCameraPose").value<Pose>(), Pose::at(100, 0, 1.5707964f));

    // Odometry moves from (0, 0) to (10, 0), 10 forward in its own frame; with the camera pose at
    // (100, 0) facing pi/2 that step becomes +y, giving the fused (100, 10) checked after the
    // third cycle.
    setOutput("pose_o", Variant(Pose::at(0, 0, 0)));
    cycle();
    setOutput("pose_o", Variant(Pose::at(10, 0, 0)));
    cycle();
    cycle();
    const Pose fused = input("pose_i").value<Pose>();
    EXPECT_NEAR(fused.position.x(), 100, 1e-3);
    EXPECT_NEAR(fused.position.y(), 10, 1e-3);
    EXPECT_TRUE(input("odometry_initialized").toBool());
}

TEST_F(MapAdoption, TheTurnedPartIsLocatedOnce) {
    adopt(mapWith(Robot0 + R"(<Drehteil id="101" x="900" y="100" />)"));
    cycle();
    EXPECT_EQ(input("drehteilpose").value<Pose>(), Pose::at(900, 100));
    const auto writes = inputWrites("drehteilpose");
    // The moved part is ignored: drehteilpose keeps its first value and gains no write.
    adopt(mapWith(Robot0 + R"(<Drehteil id="101" x="1200" y="300" />)"));
    cycle();
    EXPECT_EQ(inputWrites("drehteilpose"), writes);
    EXPECT_EQ(input("drehteilpose").value<Pose>(), Pose::at(900, 100));
}

TEST_F(MapAdoption, WorkspaceCornersArePublishedWhenACornerMovesBeyondTheFloatEpsilon) {
    adopt(mapWith(Robot0));
    cycle();
    EXPECT_EQ(input("workspaceulx").toFloat(), 0.f);
    EXPECT_EQ(input("workspaceuly").toFloat(), 1000.f);
    EXPECT_EQ(input("workspacelrx").toFloat(), 2000.f);
    EXPECT_EQ(input("workspacelry").toFloat(), 0.f);
    const auto upperLeft = inputWrites("workspaceuly");
    const auto lowerRight = inputWrites("workspacelrx");

    // 1e-8 above 1000 stays under the threshold, so nothing is written again; 0.001 above is
    // beyond it, and only workspaceuly, the corner that moved, is written once more.
    adopt(mapWith(Robot0, R"(x0="0" y0="0" x1="2000" y1="1000.00000001")"));
    cycle();
    EXPECT_EQ(inputWrites("workspaceuly"), upperLeft);

    adopt(mapWith(Robot0, R"(x0="0" y0="0" x1="2000" y1="1000.001")"));
    cycle();
    EXPECT_EQ(inputWrites("workspaceuly"), upperLeft + 1);
    EXPECT_EQ(inputWrites("workspacelrx"), lowerRight) << "the other corner stays";
}

// Seen from robot 0 at (500, 500) facing 0, the pucks lie about 0.2 rad right and 0.05 rad left of
// the heading, both inside the field of view.
TEST_F(MapAdoption, TheBallSearchReportsTheFirstVisiblePuck) {
    // Both in sight, neither hiding the other: the lower id wins.
    adopt(mapWith(Robot0 + R"(<Puck id="6" x="900" y="420" /><Puck id="5" x="900" y="520" />)"));
    setOutput("triggerballsearch", Variant(true));
    // The first cycle's processOutputs reads the trigger; the second cycle's publish carries the
    // result.
    cycle();
    cycle();
    EXPECT_TRUE(input("ballvisible").toBool());
    EXPECT_EQ(input("ballpose").value<Pose>(), (Pose{{900, 520}, 0, false, false}));
}

TEST_F(MapAdoption, AfterStopAHandedOverMapWaitsForTheNextStart) {
    adopt(mapWith(Robot0));
    device_.stop();
    const MapPtr later = mapWith(R"(<Vandrel id="0" x="600" y="500" theta="0" />)");
    device_.handOverMap(later);
    // The stopped device must leave the map alone for a while: nothing is awaited.
    std::this_thread::sleep_for(100ms);
    EXPECT_NE(device_.snapshot().map, later);
    // Starting again adopts the map handed over while stopped, with no second hand-over.
    device_.start();
    EXPECT_TRUE(waitFor([&] { return device_.snapshot().map == later; }));
}

struct TaskCase {
    const char* label;
    std::vector<int> codes;  // one per cycle
    bool sameObject;         // the task of the last two cycles is one object
    const char* element;     // of the last cycle's task; null: none
};

class TaskSelection : public MapAdoption, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(TaskSelection, KeepsOneObjectPerCode) {
    std::vector<velk::vandrel::math::geometry2d::MapInfoPtr> tasks;
    // Each cycle sets one task code and records the snapshot's task pointer, so the last two
    // entries can be compared for identity.
    for (const int code : GetParam().codes) {
        setOutput("task", Variant(code));
        cycle();
        tasks.push_back(device_.snapshot().task);
    }
    const auto& last = tasks.back();
    if (!GetParam().element) {
        EXPECT_FALSE(last);
        return;
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->toXml()->FirstChildElement()->ValueStr(), GetParam().element);
    // Pointer equality: the same object kept, not an equal new one.
    EXPECT_EQ(last == tasks[tasks.size() - 2], GetParam().sameObject);
}

// Repeating a code keeps its object, while code 2 in between makes the second Idle a new one;
// codes 0 and 9 leave no task at all.
INSTANTIATE_TEST_SUITE_P(
    Codes, TaskSelection,
    ::testing::Values(TaskCase{"IdleTwice", {1, 1}, true, "Idle"},
                      TaskCase{"IdleAgainAfterLeaveGarage", {1, 2, 1}, false, "Idle"},
                      TaskCase{"DriveHome", {0, 3}, false, "DriveHome"},
                      TaskCase{"DrivePathKeepsItsObject", {4, 4}, true, "DrivePath"},
                      TaskCase{"None", {1, 0}, false, nullptr},
                      TaskCase{"OutOfRange", {1, 9}, false, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// The waypoint of the DrivePath task is updated from the output each cycle: its XML shows the
// second value, 150.
TEST_F(MapAdoption, TheDrivePathWaypointFollowsTheOutput) {
    setOutput("task", Variant(4));
    setOutput("drivepath_next_waypoint", Variant(Pose::at(100, 200)));
    cycle();
    setOutput("drivepath_next_waypoint", Variant(Pose::at(150, 200)));
    cycle();
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    device_.snapshot().task->toXml()->Accept(&printer);
    EXPECT_EQ(printer.Str(), R"(<Task><DrivePath waypointX="150" waypointY="200" /></Task>)");
}

TEST_F(MapAdoption, TheFirstCycleOfARunPublishesEveryGroup) {
    // A single cycle with no output set must still write each listed input exactly once; path
    // stays unwritten because nothing was sent.
    cycle();
    for (const char* name :
         {"connected", "terminal_connected", "ballvisible", "ballpose", "drehteilpose",
          "drehteilradius", "startpose", "balltarget", "garagepose", "acquireRobot",
          "releaseRobot", "drivePath", "objectFetch", "stop", "pose_i", "odometry_initialized",
          "odometry_correction_timer"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(inputWrites(name), 1u);
    }
    EXPECT_FALSE(input("stop").toBool());
    EXPECT_EQ(inputWrites("path"), 0u) << "no path was sent";
}
