#include "tavrin/host/program/demo_program.h"

#include <cmath>

#include "tavrin/vocabulary/device_variables.h"
#include "tavrin/vocabulary/unit_variables.h"

namespace tavrin::host {

namespace {

using velk::navigation::Pose;
using velk::navigation::PoseList;
namespace input = vocabulary::input;
namespace output = vocabulary::output;
// The wheels' odometry runs 2 % long and turns a little, so the camera has something to
// correct.
constexpr float OdometryScale = 1.02f;
constexpr float OdometryTurnDrift = 0.002f;  // radians per second
// The camera on the robot sees a narrow cone ahead: looking for a ball, it turns on the
// spot.
constexpr float SearchTurnRate = 0.8f;  // radians per second
// A ball is set down, when delivered or before a fetch: the robot stands still this long,
// whatever it is told meanwhile. The device sends the latest status text every
// MapWaitTime (100 ms by default), so a shorter stop might never reach the world, and the
// robot would carry the ball on to wherever it drives next.
constexpr double SetDownSeconds = 0.5;
// The robot's disc. The world lets a robot pick a ball up when the ball comes under the
// disc while the robot moves, and the robot then carries it at that spot, near the rim.
constexpr float RobotRadius = 210;
// A ball this close to the robot's centre is under its disc or touching it: carried, or
// (before the fetch) too close to be picked up without backing away first. The margin
// covers the camera's and the odometry's errors.
constexpr float WithinReach = RobotRadius + 40;
// Backing away from a ball under the disc, the robot stops this far from it, so that the
// ball comes under the disc again on the way back.
constexpr float BackOffTo = RobotRadius + 150;
// A carried ball is ahead of the robot's centre by about the radius, so it has moved that
// far from where it was seen once the robot stands there; a ball left lying has not.
constexpr float MovedAtLeast = RobotRadius / 2;
// A ball this close to its target counts as delivered; the demo judges by the same figure.
constexpr float DeliveredWithin = 250;
const char* const OnlyTerminalsWithPoses = "only terminals 1 to 3 have one";

std::string describe(const Pose& pose) {
    return "(" + std::to_string(static_cast<int>(pose.position[0])) + ", " +
           std::to_string(static_cast<int>(pose.position[1])) + ")";
}

float distance(const Pose& from, const Pose& to) {
    return std::hypot(to.position[0] - from.position[0], to.position[1] - from.position[1]);
}

}  // namespace

DemoProgram::DemoProgram(UnitHost& units, Console& console)
    : units_(units),
      console_(console),
      connection_(units.load(vocabulary::connection_status::Name)),
      fixPoses_(units.load(vocabulary::fix_poses::Name)),
      poseReader_(units.load(vocabulary::pose_reader::Name)),
      poseWriter_(units.load(vocabulary::pose_writer::Name)),
      stateWriter_(units.load(vocabulary::state_writer::Name)),
      velocityWriter_(units.load(vocabulary::velocity_writer::Name)),
      command_(units.load(vocabulary::command::Name)),
      map_(units.load(vocabulary::map::Name)),
      path_(units.load(vocabulary::path::Name)),
      task_(units.load(vocabulary::task::Name)) {}

void DemoProgram::reset() {
    previous_ = Commands();
    phase_ = Phase::Idle;
    waypoints_.clear();
    waypointsReached_ = 0;
    searchReportsBefore_ = 0;
    ballSeen_ = ballTarget_ = Pose();
    settingDown_ = 0;
    odometry_ = Pose();
    // A healthy robot: nothing touched, free space all round, a full battery.
    units_.set(stateWriter_, output::Bumper, false);
    for (int i = 0; i < output::DistanceSensors; ++i)
        units_.set(stateWriter_, output::distance(i), 1.5f);
    units_.set(stateWriter_, output::BatteryVoltage, 24.2f);
    units_.set(stateWriter_, output::BatteryVoltageLow, false);
    writeTask();
}

bool DemoProgram::flag(std::size_t unit, const char* name) const {
    return units_.get(unit, name).toBool();
}

Pose DemoProgram::pose(std::size_t unit, const char* name) const {
    return units_.get(unit, name).value<Pose>();
}

DemoProgram::Commands DemoProgram::risenCommands() {
    const Commands now{flag(command_, input::AcquireRobot), flag(command_, input::ReleaseRobot),
                       flag(command_, input::DrivePath), flag(command_, input::ObjectFetch),
                       flag(command_, input::Stop)};
    // A command arrives as a pulse of several cycles: it counts once, when it rises.
    const Commands risen{now.acquire && !previous_.acquire, now.release && !previous_.release,
                         now.drivePath && !previous_.drivePath, now.fetch && !previous_.fetch,
                         now.stop && !previous_.stop};
    previous_ = now;
    return risen;
}

void DemoProgram::step(double seconds) {
    const Commands commands = risenCommands();
    const Pose here = pose(poseReader_, vocabulary::pose_reader::Pose);
    const bool located = flag(poseReader_, vocabulary::pose_reader::Initialized) && !here.isNull;
    // Without the observer the robot's pose goes stale: it holds still.
    const bool linked = flag(connection_, input::Connected);
    if (located && odometry_.isNull) odometry_ = here;

    follow(commands, here);
    Velocity velocity;
    if (linked && located && phase_ == Phase::SearchingBall) velocity.omega = SearchTurnRate;
    if (linked && located && !waypoints_.empty() && controller_.reached(here, waypoints_.front()))
        arrive(here);
    // On to the next waypoint in the same cycle: a robot that stopped on a ball it is
    // fetching would set the ball down there.
    if (linked && located && !waypoints_.empty())
        velocity = controller_.command(here, waypoints_.front());
    if (settingDown_ > 0) {
        velocity = Velocity();
        settingDown_ -= seconds;
    }
    units_.set(velocityWriter_, output::VelocityX, velocity.vx);
    units_.set(velocityWriter_, output::VelocityY, velocity.vy);
    units_.set(velocityWriter_, output::Omega, velocity.omega);
    if (located) writeOdometry(velocity, seconds);
    writeTask();
}

void DemoProgram::follow(const Commands& commands, const Pose& here) {
    if (commands.stop) {
        waypoints_.clear();
        searchBall(false);
        startPhase(Phase::Idle, "halted");
    }
    if (commands.acquire) {
        const Pose start = pose(fixPoses_, input::StartPose);
        if (start.isNull) {
            console_.line(std::string("program: no start pose: ") + OnlyTerminalsWithPoses +
                          "; staying in the garage");
        } else {
            waypoints_ = {start};
            startPhase(Phase::LeavingGarage, "leaving the garage for " + describe(start));
        }
    }
    if (commands.drivePath) {
        const PoseList path = units_.get(path_, input::Path).value<PoseList>();
        // The path starts where the robot is.
        waypoints_.assign(path.size() > 1 ? path.begin() + 1 : path.end(), path.end());
        waypointsReached_ = 0;
        startPhase(Phase::DrivingPath,
                   "driving a path of " + std::to_string(waypoints_.size()) + " waypoints");
    }
    if (commands.fetch) {
        waypoints_.clear();
        ballTarget_ = pose(fixPoses_, input::BallTarget);
        // A ball taken could only be carried about: better leave it where it lies.
        if (ballTarget_.isNull) {
            searchBall(false);
            startPhase(Phase::Idle, std::string("no ball target: ") + OnlyTerminalsWithPoses +
                                        "; leaving the balls where they are");
        } else {
            // A ball the robot still carries from its path is set down first: the search
            // would see it within reach, and the robot would drag it along backing off.
            settingDown_ = SetDownSeconds;
            searchBall(true);
            startPhase(Phase::SearchingBall, "looking for a ball");
        }
    }
    if (commands.release) {
        searchBall(false);
        const Pose garage = pose(fixPoses_, input::GaragePose);
        if (garage.isNull) {
            waypoints_.clear();
            startPhase(Phase::Idle, "no garage pose; staying here");
        } else {
            waypoints_ = {garage};
            startPhase(Phase::DrivingHome, "driving home to " + describe(garage));
        }
    }
    if (phase_ == Phase::SearchingBall)
        if (const auto ball = ballInView()) fetchSeenBall(*ball, here);
}

void DemoProgram::fetchSeenBall(const Pose& ball, const Pose& here) {
    ballSeen_ = ball;
    const float c = std::cos(here.orientation), s = std::sin(here.orientation);
    // A ball already under the disc is never picked up: the robot backs away from it, in
    // a straight line, before driving onto it.
    Pose from = here;
    if (distance(here, ball) < WithinReach)
        from = Pose::at(ball.position[0] - c * BackOffTo, ball.position[1] - s * BackOffTo);
    // It faces the ball before driving onto it, so that the ball comes to lie straight
    // ahead, in the middle of the search's narrow cone, where it stays in view.
    const float bearing =
        std::atan2(ball.position[1] - from.position[1], ball.position[0] - from.position[0]);
    waypoints_.clear();
    if (distance(here, from) > controller_.positionTolerance) waypoints_.push_back(from);
    waypoints_.push_back(Pose::at(from.position[0], from.position[1], bearing));
    waypoints_.push_back(Pose::at(ball.position[0], ball.position[1]));
    startPhase(Phase::FetchingBall, "ball seen at " + describe(ball) + ", fetching it");
}

void DemoProgram::arrive(const Pose& here) {
    waypoints_.pop_front();
    switch (phase_) {
        case Phase::LeavingGarage:
            startPhase(Phase::Idle, "at the start pose " + describe(here));
            break;
        case Phase::DrivingPath:
            ++waypointsReached_;
            console_.line("program: waypoint " + std::to_string(waypointsReached_) +
                          " reached at " + describe(here));
            if (waypoints_.empty()) startPhase(Phase::Idle, "path done");
            break;
        case Phase::FetchingBall:
            if (waypoints_.empty()) judgeTaking(here);
            break;
        case Phase::DeliveringBall:
            settingDown_ = SetDownSeconds;
            judgeDelivery();
            break;
        case Phase::DrivingHome:
            startPhase(Phase::Idle, "home at " + describe(here));
            break;
        case Phase::Idle:
        case Phase::SearchingBall:
            break;
    }
}

void DemoProgram::judgeTaking(const Pose& here) {
    const auto ball = ballInView();
    if (!ball) return failFetch("ball NOT taken: it is no longer in view");
    if (distance(*ball, ballSeen_) < MovedAtLeast)
        return failFetch("ball NOT taken: it lies at " + describe(*ball) +
                         " and did not come along with the robot");
    if (distance(*ball, here) > WithinReach)
        return failFetch("ball NOT taken: it lies at " + describe(*ball) + ", " +
                         std::to_string(static_cast<int>(distance(*ball, here))) +
                         " from the robot");
    // The robot keeps its heading on the way, so the ball stays at the same offset: the
    // robot stops where that puts the ball on the target.
    waypoints_ = {Pose::at(ballTarget_.position[0] - (ball->position[0] - here.position[0]),
                           ballTarget_.position[1] - (ball->position[1] - here.position[1]))};
    startPhase(Phase::DeliveringBall,
               "ball taken at " + describe(*ball) + ", bringing it to " + describe(ballTarget_));
}

void DemoProgram::judgeDelivery() {
    const auto ball = ballInView();
    searchBall(false);
    if (!ball)
        return startPhase(Phase::Idle, "ball NOT delivered: it is not in view at the target");
    const float off = distance(*ball, ballTarget_);
    if (off > DeliveredWithin)
        return startPhase(Phase::Idle, "ball NOT delivered: it lies at " + describe(*ball) + ", " +
                                           std::to_string(static_cast<int>(off)) +
                                           " from the target " + describe(ballTarget_));
    startPhase(Phase::Idle, "ball delivered at " + describe(*ball));
}

void DemoProgram::failFetch(const std::string& line) {
    waypoints_.clear();
    searchBall(false);
    startPhase(Phase::Idle, line);
}

void DemoProgram::searchBall(bool on) {
    units_.set(map_, output::TriggerBallSearch, on);
    if (on) searchReportsBefore_ = units_.writeCount(map_, input::BallVisible);
}

std::optional<Pose> DemoProgram::ballInView() const {
    if (units_.writeCount(map_, input::BallVisible) <= searchReportsBefore_ ||
        !flag(map_, input::BallVisible))
        return std::nullopt;
    return pose(map_, input::BallPose);
}

void DemoProgram::startPhase(Phase phase, const std::string& line) {
    phase_ = phase;
    console_.line("program: " + line);
}

void DemoProgram::writeTask() {
    units_.set(task_, vocabulary::task::Idle,
               phase_ == Phase::Idle || phase_ == Phase::SearchingBall);
    units_.set(task_, vocabulary::task::LeaveGarage, phase_ == Phase::LeavingGarage);
    units_.set(task_, vocabulary::task::DriveHome, phase_ == Phase::DrivingHome);
    const bool onPath = phase_ == Phase::DrivingPath || phase_ == Phase::FetchingBall ||
                        phase_ == Phase::DeliveringBall;
    units_.set(task_, vocabulary::task::DrivePath, onPath && !waypoints_.empty());
    if (onPath && !waypoints_.empty())
        units_.set(task_, output::DrivePathNextWaypoint, waypoints_.front());
}

void DemoProgram::writeOdometry(const Velocity& velocity, double seconds) {
    const Velocity measured{velocity.vx * OdometryScale, velocity.vy * OdometryScale,
                            velocity.omega + (velocity == Velocity() ? 0 : OdometryTurnDrift)};
    odometry_ = integrate(odometry_, measured, seconds);
    units_.set(poseWriter_, vocabulary::pose_writer::Pose, odometry_);
}

}  // namespace tavrin::host
