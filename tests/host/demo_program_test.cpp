// The sample robot program in a closed loop: the program drives through the ten units,
// and a small simulated world moves the robot by the velocity the device receives and
// reports the new pose back as the device would.

#include <gmock/gmock.h>

#include <sstream>

#include "tavrin/host/program/demo_program.h"
#include "tavrin/host/program/waypoint_controller.h"

namespace {

using plugin::simulation::Variant;
using plugin::simulation::VariableKind;
using tavrin::host::DemoProgram;
using tavrin::host::Velocity;
using tavrin::host::WaypointController;
using velk::navigation::Pose;
using velk::navigation::PoseList;
using testing::HasSubstr;

constexpr double CycleSeconds = 0.02;
constexpr float QuarterTurn = 1.5707964f;

TEST(WaypointController, DrivesTowardTheTargetInTheRobotsFrameAndStopsThere) {
    const WaypointController controller;
    const struct {
        const char* name;
        Pose robot;
        Pose target;
        Velocity expected;
    } cases[] = {
        {"ahead, far", Pose::at(0, 0, 0), Pose::at(1000, 0), {400, 0, 0}},
        {"ahead, near: slows down", Pose::at(0, 0, 0), Pose::at(100, 0), {100, 0, 0}},
        {"to the left of a robot facing up", Pose::at(0, 0, QuarterTurn), Pose::at(-1000, 0),
         {0, 400, 0}},
        {"there", Pose::at(10, 10, 0), Pose::at(0, 0), {0, 0, 0}},
        {"there, turning to the heading", Pose::at(0, 0, 0), Pose::at(0, 0, 0.5f), {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const Velocity v = controller.command(c.robot, c.target);
        EXPECT_NEAR(v.vx, c.expected.vx, 0.5f) << c.name;
        EXPECT_NEAR(v.vy, c.expected.vy, 0.5f) << c.name;
        EXPECT_NEAR(v.omega, c.expected.omega, 1e-3f) << c.name;
    }
}

TEST(WaypointController, IntegratingItsCommandsReachesTheTarget) {
    const WaypointController controller;
    Pose robot = Pose::at(400, 400, QuarterTurn);
    const Pose target = Pose::at(1500, 900, 0);
    int cycles = 0;
    for (; cycles < 1000 && !controller.reached(robot, target); ++cycles)
        robot = tavrin::host::integrate(robot, controller.command(robot, target), CycleSeconds);
    EXPECT_TRUE(controller.reached(robot, target)) << "after " << cycles << " cycles";
}

class DemoProgramLoop : public ::testing::Test {
  protected:
    DemoProgramLoop() {
        host_.createDevice(std::make_unique<tavrin::host::PluginLibrary>(
            tavrin::host::pluginPath(TAVRIN_WRITING_DIR, "device_tavrinforum_simulation")));
        units_.setProgram(std::make_unique<DemoProgram>(units_, console_), CycleSeconds);
        units_.resetAll();
        input("odometry_initialized", Variant(true));
        input("startpose", Variant(StartPose));
        input("balltarget", Variant(BallTarget));
        input("garagepose", Variant(GaragePose));
        input("pose_i", Variant(robot_));
    }

    void input(const std::string& name, const Variant& value) {
        host_.set(VariableKind::Input, name, value);
    }
    Variant output(const std::string& name) { return host_.get(VariableKind::Output, name); }

    // One host cycle, then the world moves the robot by the velocity the device got.
    void cycle() {
        host_.cycle([this] { units_.step(); });
        const Velocity velocity{output("vx").toFloat(), output("vy").toFloat(),
                                output("omega").toFloat()};
        robot_ = tavrin::host::integrate(robot_, velocity, CycleSeconds);
        input("pose_i", Variant(robot_));
    }
    // A terminal command: five cycles true, then false.
    void pulse(const std::string& command) {
        input(command, Variant(true));
        for (int i = 0; i < 5; ++i) cycle();
        input(command, Variant(false));
    }
    // Cycles until the program printed `line`, at most a minute of simulated time.
    bool runUntil(const std::string& line) {
        for (int i = 0; i < 3000; ++i) {
            if (output_.str().find(line) != std::string::npos) return true;
            cycle();
        }
        return false;
    }
    float distanceTo(const Pose& pose) const {
        return std::hypot(robot_.position[0] - pose.position[0],
                          robot_.position[1] - pose.position[1]);
    }

    const Pose StartPose = Pose::at(1000, 1500, 0);
    const Pose BallTarget = Pose::at(3500, 700, 0);
    const Pose GaragePose = Pose::at(400, 400, QuarterTurn);
    std::ostringstream output_;
    tavrin::host::Console console_{output_};
    tavrin::host::DeviceHost host_{0, console_};
    tavrin::host::UnitHost units_{
        host_, tavrin::host::pluginPath(TAVRIN_WRITING_DIR, tavrin::host::UnitHost::PluginName)};
    Pose robot_ = GaragePose;
};

TEST_F(DemoProgramLoop, ReportsAHealthyRobotAndIdlesUntilAcquired) {
    for (int i = 0; i < 3; ++i) cycle();
    EXPECT_EQ(output("task").toInt(), 1);
    EXPECT_FLOAT_EQ(output("batteryVoltage").toFloat(), 24.2f);
    EXPECT_FALSE(output("bumper").toBool());
    EXPECT_EQ(output("vx").toFloat(), 0);
    EXPECT_LT(distanceTo(GaragePose), 1);
}

TEST_F(DemoProgramLoop, LeavesTheGarageThenFollowsAPathWaypointByWaypoint) {
    pulse("acquireRobot");
    EXPECT_EQ(output("task").toInt(), 2);
    ASSERT_TRUE(runUntil("program: at the start pose")) << output_.str();
    EXPECT_LT(distanceTo(StartPose), 30);

    const Pose first = Pose::at(2000, 1500), second = Pose::at(2000, 2000);
    input("path", Variant(PoseList{robot_, first, second}));
    pulse("drivePath");
    EXPECT_EQ(output("task").toInt(), 4);
    EXPECT_EQ(output("drivepath_next_waypoint").value<Pose>(), first);
    ASSERT_TRUE(runUntil("program: waypoint 1 reached")) << output_.str();
    cycle();
    EXPECT_EQ(output("drivepath_next_waypoint").value<Pose>(), second);
    ASSERT_TRUE(runUntil("program: path done")) << output_.str();
    EXPECT_LT(distanceTo(second), 30);
    cycle();  // the units carry what the program set in the next cycle
    EXPECT_EQ(output("task").toInt(), 1);

    // The odometry follows the motion, with the wheels' drift.
    const Pose odometry = output("pose_o").value<Pose>();
    EXPECT_FALSE(odometry.isNull);
    EXPECT_GT(std::hypot(odometry.position[0] - robot_.position[0],
                         odometry.position[1] - robot_.position[1]),
              1.f);
}

TEST_F(DemoProgramLoop, FetchesTheBallItSeesToTheBallTarget) {
    pulse("objectFetch");
    EXPECT_TRUE(output("triggerballsearch").toBool());
    const Pose ball = Pose::at(1500, 1000);
    input("ballpose", Variant(ball));
    input("ballvisible", Variant(true));
    ASSERT_TRUE(runUntil("program: ball taken")) << output_.str();
    EXPECT_LT(distanceTo(ball), 30);
    EXPECT_FALSE(output("triggerballsearch").toBool());
    ASSERT_TRUE(runUntil("program: ball delivered")) << output_.str();
    EXPECT_LT(distanceTo(BallTarget), 30);
    cycle();
    EXPECT_EQ(output("vx").toFloat(), 0);

    // Released at once, as a terminal does: the robot sets the ball down first, standing
    // still for longer than the device takes to send a status text (100 ms), then goes home.
    const Pose delivered = robot_;
    pulse("releaseRobot");
    for (int i = 0; i < 15; ++i) cycle();
    EXPECT_LT(distanceTo(delivered), 1) << "0.4 s after the delivery";
    ASSERT_TRUE(runUntil("program: home at")) << output_.str();
}

TEST_F(DemoProgramLoop, HaltsOnStopAndDrivesHomeWhenReleased) {
    input("path", Variant(PoseList{robot_, Pose::at(3000, 400)}));
    pulse("drivePath");
    for (int i = 0; i < 20; ++i) cycle();
    pulse("stop");
    EXPECT_THAT(output_.str(), HasSubstr("program: halted"));
    const Pose halted = robot_;
    for (int i = 0; i < 20; ++i) cycle();
    EXPECT_LT(distanceTo(halted), 1);

    pulse("releaseRobot");
    EXPECT_EQ(output("task").toInt(), 3);
    ASSERT_TRUE(runUntil("program: home at")) << output_.str();
    EXPECT_LT(distanceTo(GaragePose), 30);
}

}  // namespace
