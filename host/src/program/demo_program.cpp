#include "tavrin/host/program/demo_program.h"

namespace tavrin::host {

namespace {

using velk::navigation::Pose;
using velk::navigation::PoseList;

const std::string UnitPrefix = "VELK GmbH Tavrin Dader ";
// The wheels' odometry runs 2 % long and turns a little, so the camera has something to
// correct.
constexpr float OdometryScale = 1.02f;
constexpr float OdometryTurnDrift = 0.002f;  // radians per second
// The camera on the robot sees a narrow cone ahead: looking for a ball, it turns on the
// spot.
constexpr float SearchTurnRate = 0.8f;  // radians per second
// A delivered ball is set down: the robot stands still this long, whatever it is told
// meanwhile. The device sends the latest status text every MapWaitTime (100 ms by
// default), so a shorter stop might never reach the world, and the robot would carry the
// ball on to wherever it drives next.
constexpr double SetDownSeconds = 0.5;

std::string describe(const Pose& pose) {
    return "(" + std::to_string(static_cast<int>(pose.position[0])) + ", " +
           std::to_string(static_cast<int>(pose.position[1])) + ")";
}

}  // namespace

DemoProgram::DemoProgram(UnitHost& units, Console& console)
    : units_(units),
      console_(console),
      connection_(units.load(UnitPrefix + "Connection Status")),
      fixPoses_(units.load(UnitPrefix + "Fix Poses")),
      poseReader_(units.load(UnitPrefix + "Pose Reader")),
      poseWriter_(units.load(UnitPrefix + "Pose Writer")),
      stateWriter_(units.load(UnitPrefix + "State Writer")),
      velocityWriter_(units.load(UnitPrefix + "Velocity Writer")),
      command_(units.load(UnitPrefix + "Command")),
      map_(units.load(UnitPrefix + "Map")),
      path_(units.load(UnitPrefix + "Path")),
      task_(units.load(UnitPrefix + "Task")) {}

void DemoProgram::reset() {
    previous_ = Commands();
    phase_ = Phase::Idle;
    waypoints_.clear();
    waypointsReached_ = 0;
    settingDown_ = 0;
    odometry_ = Pose();
    // A healthy robot: nothing touched, free space all round, a full battery.
    units_.set(stateWriter_, "bumper", false);
    for (int i = 0; i <= 8; ++i) units_.set(stateWriter_, "distance" + std::to_string(i), 1.5f);
    units_.set(stateWriter_, "batteryVoltage", 24.2f);
    units_.set(stateWriter_, "batteryVoltageLow", false);
    writeTask();
}

bool DemoProgram::flag(std::size_t unit, const char* name) const {
    return units_.get(unit, name).toBool();
}

Pose DemoProgram::pose(std::size_t unit, const char* name) const {
    return units_.get(unit, name).value<Pose>();
}

DemoProgram::Commands DemoProgram::risenCommands() {
    const Commands now{flag(command_, "acquireRobot"), flag(command_, "releaseRobot"),
                       flag(command_, "drivePath"), flag(command_, "objectFetch"),
                       flag(command_, "stop")};
    // A command arrives as a pulse of several cycles: it counts once, when it rises.
    const Commands risen{now.acquire && !previous_.acquire, now.release && !previous_.release,
                         now.drivePath && !previous_.drivePath, now.fetch && !previous_.fetch,
                         now.stop && !previous_.stop};
    previous_ = now;
    return risen;
}

void DemoProgram::step(double seconds) {
    const Commands commands = risenCommands();
    const Pose here = pose(poseReader_, "pose");
    const bool located = flag(poseReader_, "initialized") && !here.isNull;
    // Without the observer the robot's pose goes stale: it holds still.
    const bool linked = flag(connection_, "connected");
    if (located && odometry_.isNull) odometry_ = here;

    follow(commands);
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
    units_.set(velocityWriter_, "vx", velocity.vx);
    units_.set(velocityWriter_, "vy", velocity.vy);
    units_.set(velocityWriter_, "omega", velocity.omega);
    if (located) writeOdometry(velocity, seconds);
    writeTask();
}

void DemoProgram::follow(const Commands& commands) {
    if (commands.stop) {
        waypoints_.clear();
        startPhase(Phase::Idle, "halted");
    }
    if (commands.acquire) {
        waypoints_ = {pose(fixPoses_, "startpose")};
        startPhase(Phase::LeavingGarage, "leaving the garage for " + describe(waypoints_.front()));
    }
    if (commands.drivePath) {
        const PoseList path = units_.get(path_, "path").value<PoseList>();
        // The path starts where the robot is.
        waypoints_.assign(path.size() > 1 ? path.begin() + 1 : path.end(), path.end());
        waypointsReached_ = 0;
        startPhase(Phase::DrivingPath,
                   "driving a path of " + std::to_string(waypoints_.size()) + " waypoints");
    }
    if (commands.fetch) {
        waypoints_.clear();
        units_.set(map_, "triggerballsearch", true);
        startPhase(Phase::SearchingBall, "looking for a ball");
    }
    if (commands.release) {
        waypoints_ = {pose(fixPoses_, "garagepose")};
        startPhase(Phase::DrivingHome, "driving home to " + describe(waypoints_.front()));
    }
    if (phase_ == Phase::SearchingBall && flag(map_, "ballvisible")) {
        units_.set(map_, "triggerballsearch", false);
        const Pose ball = pose(map_, "ballpose");
        waypoints_ = {Pose::at(ball.position[0], ball.position[1])};
        startPhase(Phase::FetchingBall, "ball seen at " + describe(ball) + ", fetching it");
    }
}

void DemoProgram::arrive(const Pose& here) {
    waypoints_.pop_front();
    switch (phase_) {
        case Phase::LeavingGarage:
            startPhase(Phase::Idle, "at the start pose " + describe(here));
            break;
        case Phase::DrivingPath:
            ++waypointsReached_;
            console_.line("program: waypoint " + std::to_string(waypointsReached_) + " reached at " +
                          describe(here));
            if (waypoints_.empty()) startPhase(Phase::Idle, "path done");
            break;
        case Phase::FetchingBall:
            waypoints_ = {pose(fixPoses_, "balltarget")};
            startPhase(Phase::DeliveringBall, "ball taken, bringing it to " + describe(waypoints_.front()));
            break;
        case Phase::DeliveringBall:
            settingDown_ = SetDownSeconds;
            startPhase(Phase::Idle, "ball delivered at " + describe(here));
            break;
        case Phase::DrivingHome:
            startPhase(Phase::Idle, "home at " + describe(here));
            break;
        case Phase::Idle:
        case Phase::SearchingBall:
            break;
    }
}

void DemoProgram::startPhase(Phase phase, const std::string& line) {
    phase_ = phase;
    console_.line("program: " + line);
}

void DemoProgram::writeTask() {
    units_.set(task_, "idle_task", phase_ == Phase::Idle || phase_ == Phase::SearchingBall);
    units_.set(task_, "leavegarage_task", phase_ == Phase::LeavingGarage);
    units_.set(task_, "drivehome_task", phase_ == Phase::DrivingHome);
    const bool onPath = phase_ == Phase::DrivingPath || phase_ == Phase::FetchingBall ||
                        phase_ == Phase::DeliveringBall;
    units_.set(task_, "drivepath_task", onPath && !waypoints_.empty());
    if (onPath && !waypoints_.empty())
        units_.set(task_, "drivepath_next_waypoint", waypoints_.front());
}

void DemoProgram::writeOdometry(const Velocity& velocity, double seconds) {
    const Velocity measured{velocity.vx * OdometryScale, velocity.vy * OdometryScale,
                            velocity.omega + (velocity == Velocity() ? 0 : OdometryTurnDrift)};
    odometry_ = integrate(odometry_, measured, seconds);
    units_.set(poseWriter_, "pose", odometry_);
}

}  // namespace tavrin::host
