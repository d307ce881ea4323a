// The sample robot program in a closed loop: the program drives through the ten units,
// and a small simulated world moves the robot by the velocity the device receives and
// reports the new pose back as the device would. Last, the program on the real device,
// driven by a terminal.

#include "tavrin/host/program/demo_program.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>

#include "support/datagram_peer.h"
#include "support/device_peers.h"
#include "support/device_rig.h"
#include "support/wait_for.h"
#include "tavrin/host/program/waypoint_controller.h"

namespace {

using plugin::simulation::VariableKind;
using plugin::simulation::Variant;
using tavrin::host::DemoProgram;
using tavrin::host::Velocity;
using tavrin::host::WaypointController;
using testing::HasSubstr;
using velk::navigation::Pose;
using velk::navigation::PoseList;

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
        {"to the left of a robot facing up",
         Pose::at(0, 0, QuarterTurn),
         Pose::at(-1000, 0),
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

    // A ball as the world treats it: picked up when it comes under the robot's disc while
    // the robot moves, then carried at that spot until the robot stands still. It can be
    // told to misbehave: to stay where it is, or to slip off the robot on the way.
    struct Ball {
        float x = 0, y = 0;
        bool stuck = false;
        int slipsAfterCycles = -1;  // carried this long, it is lost; -1: never
        bool under = false, carried = false;
        int carriedCycles = 0;
        float ahead = 0, left = 0;  // where it lies on the robot while carried
    };
    void placeBall(Ball ball) {
        ball.under = distanceTo(Pose::at(ball.x, ball.y)) < RobotRadius;
        if (ball.carried) {
            const float c = std::cos(robot_.orientation), s = std::sin(robot_.orientation);
            const float dx = ball.x - robot_.position[0], dy = ball.y - robot_.position[1];
            ball.ahead = c * dx + s * dy;
            ball.left = -s * dx + c * dy;
        }
        ball_ = ball;
    }

    // One host cycle, then the world moves the robot by the velocity the device got, and
    // the ball search reports what it sees, as the device does.
    void cycle() {
        host_.cycle([this] { units_.step(); });
        const Velocity velocity{output("vx").toFloat(), output("vy").toFloat(),
                                output("omega").toFloat()};
        robot_ = tavrin::host::integrate(robot_, velocity, CycleSeconds);
        input("pose_i", Variant(robot_));
        if (!ball_) return;
        moveBall(*ball_, !(velocity == Velocity()));
        if (output("triggerballsearch").toBool()) searchBall(*ball_);
    }
    void moveBall(Ball& ball, bool moving) {
        const float c = std::cos(robot_.orientation), s = std::sin(robot_.orientation);
        if (ball.carried && (!moving || ball.carriedCycles++ == ball.slipsAfterCycles))
            ball.carried = false;
        if (ball.carried) {
            ball.x = robot_.position[0] + c * ball.ahead - s * ball.left;
            ball.y = robot_.position[1] + s * ball.ahead + c * ball.left;
            return;
        }
        const bool under = distanceTo(Pose::at(ball.x, ball.y)) < RobotRadius;
        if (under && !ball.under && moving && !ball.stuck) {
            const float dx = ball.x - robot_.position[0], dy = ball.y - robot_.position[1];
            ball.carried = true;
            ball.ahead = c * dx + s * dy;
            ball.left = -s * dx + c * dy;
        }
        ball.under = under;
    }
    // The device's search: a narrow cone ahead of the robot.
    void searchBall(const Ball& ball) {
        const float bearing = std::atan2(ball.y - robot_.position[1], ball.x - robot_.position[0]);
        const bool visible =
            std::fabs(std::remainder(bearing - robot_.orientation, 2 * 3.1415927f)) < 0.31415927f;
        input("ballvisible", Variant(visible));
        input("ballpose", Variant(visible ? Pose::at(ball.x, ball.y) : Pose()));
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

    static constexpr float RobotRadius = 210;
    const Pose StartPose = Pose::at(1000, 1500, 0);
    const Pose BallTarget = Pose::at(3500, 700, 0);
    const Pose GaragePose = Pose::at(400, 400, QuarterTurn);
    std::ostringstream output_;
    tavrin::host::Console console_{output_};
    tavrin::host::DeviceHost host_{0, console_};
    tavrin::host::UnitHost units_{
        host_, tavrin::host::pluginPath(TAVRIN_WRITING_DIR, tavrin::host::UnitHost::PluginName)};
    Pose robot_ = GaragePose;
    std::optional<Ball> ball_;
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

struct BallPlace {
    const char* name;
    float x, y;
    bool carried = false;
};

class DemoProgramFetch : public DemoProgramLoop, public ::testing::WithParamInterface<BallPlace> {};

TEST_P(DemoProgramFetch, TakesTheBallAndSetsItDownOnTheBallTarget) {
    DemoProgramLoop::Ball ball;
    ball.x = GetParam().x;
    ball.y = GetParam().y;
    ball.carried = GetParam().carried;
    placeBall(ball);
    pulse("objectFetch");
    EXPECT_TRUE(output("triggerballsearch").toBool());
    ASSERT_TRUE(runUntil("program: ball taken at")) << output_.str();
    EXPECT_TRUE(ball_->carried);
    EXPECT_THAT(output_.str(), HasSubstr("bringing it to (3500, 700)\n"));
    ASSERT_TRUE(runUntil("program: ball delivered at")) << output_.str();
    EXPECT_LT(std::hypot(ball_->x - BallTarget.position[0], ball_->y - BallTarget.position[1]), 30)
        << "the ball, not the robot, on the target";
    cycle();
    EXPECT_EQ(output("vx").toFloat(), 0);
    EXPECT_FALSE(output("triggerballsearch").toBool());

    // Released at once, as a terminal does: the robot sets the ball down first, standing
    // still for longer than the device takes to send a status text (100 ms), then goes home
    // without it.
    const Pose delivered = robot_;
    pulse("releaseRobot");
    for (int i = 0; i < 15; ++i) cycle();
    EXPECT_LT(distanceTo(delivered), 1) << "0.4 s after the delivery";
    ASSERT_TRUE(runUntil("program: home at")) << output_.str();
    EXPECT_LT(std::hypot(ball_->x - BallTarget.position[0], ball_->y - BallTarget.position[1]), 30);
}

// The robot starts in its garage at (400, 400) facing up.
INSTANTIATE_TEST_SUITE_P(
    Balls, DemoProgramFetch,
    ::testing::Values(BallPlace{"AheadOutOfReach", 400, 1300},
                      BallPlace{"FoundByTurning", 1500, 1000},
                      // Under the disc already, as a path may leave one: the world picks up
                      // only a ball that comes under the disc, so the robot backs off first.
                      BallPlace{"UnderTheDisc", 400, 550},
                      // Still carried from the path: it must be set down before backing off.
                      BallPlace{"CarriedFromThePath", 400, 550, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoProgramLoop, SaysSoWhenTheBallDoesNotComeAlong) {
    const struct {
        const char* name;
        Ball ball;
        const char* line;
    } cases[] = {
        {"a ball that is not picked up",
         {1500, 1000, true},
         "program: ball NOT taken: it lies at (1500, 1000) and did not come along"},
        {"a ball that slips off on the way",
         {1500, 1000, false, 200},
         "program: ball NOT delivered: it is not in view at the target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        output_.str("");
        placeBall(c.ball);
        pulse("objectFetch");
        ASSERT_TRUE(runUntil(c.line)) << output_.str();
        EXPECT_THAT(output_.str(), testing::Not(HasSubstr("program: ball delivered")));
        // It gives up and idles.
        const Pose gaveUp = robot_;
        for (int i = 0; i < 50; ++i) cycle();
        EXPECT_LT(distanceTo(gaveUp), 1);
        EXPECT_EQ(output("task").toInt(), 1);
        EXPECT_FALSE(output("triggerballsearch").toBool());
    }
}

struct MissingPose {
    const char* name;
    const char* pose;  // published as null
    const char* command;
    const char* line;
    const char* notLine;  // what it used to say, driving to (0, 0) or fetching for nothing
};

class DemoProgramWithout : public DemoProgramLoop,
                           public ::testing::WithParamInterface<MissingPose> {};

TEST_P(DemoProgramWithout, StaysWhereItIsAndSaysWhy) {
    placeBall({400, 1300});  // in view
    input(GetParam().pose, Variant(Pose()));
    pulse(GetParam().command);
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_THAT(output_.str(), HasSubstr(GetParam().line));
    EXPECT_THAT(output_.str(), testing::Not(HasSubstr(GetParam().notLine)));
    EXPECT_LT(distanceTo(GaragePose), 1);
    EXPECT_FLOAT_EQ(robot_.orientation, GaragePose.orientation);
    EXPECT_EQ(output("task").toInt(), 1);
    EXPECT_FALSE(output("triggerballsearch").toBool());
}

INSTANTIATE_TEST_SUITE_P(
    Poses, DemoProgramWithout,
    ::testing::Values(
        MissingPose{
            "StartPose", "startpose", "acquireRobot",
            "program: no start pose: only terminals 1 to 3 have one; staying in the garage\n",
            "leaving the garage"},
        MissingPose{"BallTarget", "balltarget", "objectFetch",
                    "program: no ball target: only terminals 1 to 3 have one",
                    "looking for a ball"},
        MissingPose{"GaragePose", "garagepose", "releaseRobot", "program: no garage pose",
                    "driving home"}),
    [](const auto& info) { return std::string(info.param.name); });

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

// The program on the real device: a terminal acquires the robot with an id that has no
// start pose; the device publishes a null one, and the robot stays in its garage.
TEST(DemoProgramOnTheDevice, TerminalSevenLeavesTheRobotInTheGarage) {
    DatagramPeer mapSender;
    DeviceRig device = DeviceRig::Builder().withFakeObserver().loopbackPorts().build();
    FakeObserver& observer = device.observer();
    const std::uint16_t commandPort = device.commandPort();
    device.setConfig("ZezovizorReconnectTimeout", Variant(0));
    device.setConfig("StatusReceiverPort", Variant(int(mapSender.port())));
    device.setConfig("TerminalMapPort", Variant(int(mapSender.port())));
    device.setConfig("MapWaitTime", Variant(20));
    std::ostringstream programOutput;
    tavrin::host::Console programConsole(programOutput);
    tavrin::host::UnitHost units(
        device.host(),
        tavrin::host::pluginPath(TAVRIN_PLUGIN_DIR, tavrin::host::UnitHost::PluginName));
    units.setProgram(std::make_unique<DemoProgram>(units, programConsole), CycleSeconds);
    device.host().connect();
    auto link = observer.accept();
    ASSERT_TRUE(link);
    const auto announced = nextAnnouncement(*link);
    ASSERT_TRUE(announced);
    device.device().start();
    units.resetAll();
    const auto cycleUntil = [&](const std::function<bool()>& done) {
        return waitFor([&] {
            device.host().cycle([&] { units.step(); });
            return done();
        });
    };
    // Linked and located, in the garage: a robot that would drive if told to.
    mapSender.sendTo(announced->mapPort,
                     R"(<?xml version="1.0" ?><Map id="1"><Workspace><Rect x0="0" y0="0" )"
                     R"(x1="4000" y1="2500" /></Workspace><Objects><Vandrel id="0" x="400" )"
                     R"(y="400" theta="1.5707964" /></Objects></Map>)" +
                         End);
    ASSERT_TRUE(cycleUntil([&] {
        return device.input("odometry_initialized").toBool() && device.input("connected").toBool();
    }));

    PeerSocket terminal = PeerSocket::connectTo(commandPort);
    terminal.send(R"(<?xml version="1.0" ?><Command id="1"><AquireVandrel terminalId="7" />)"
                  R"(</Command>)" +
                  End);
    ASSERT_THAT(terminal.receive(End), HasSubstr("<Status>ok</Status>"));
    ASSERT_TRUE(cycleUntil([&] {
        return programOutput.str().find("program: ") != std::string::npos;
    })) << "the program never heard of the acquisition";
    for (int i = 0; i < 20; ++i) device.host().cycle([&] { units.step(); });
    EXPECT_EQ(programOutput.str(),
              "program: no start pose: only terminals 1 to 3 have one; staying in the garage\n");
    const auto output = [&](const char* name) {
        return device.host().get(VariableKind::Output, name);
    };
    EXPECT_EQ(output("task").toInt(), 1);
    EXPECT_EQ(output("vx").toFloat(), 0);
    EXPECT_EQ(output("vy").toFloat(), 0);
}

}  // namespace
