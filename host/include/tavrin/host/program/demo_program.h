#pragma once
// The sample robot program, built as a user builds one: from the device's ten units
// only. It leaves the garage when a terminal acquires the robot, follows a path waypoint
// by waypoint, fetches a ball to the terminal's ball target, halts on a stop and drives
// home when the robot is released. It reports its odometry (with a small drift, as real
// wheels have) and plausible sensor values, and prints a line per phase.
//
// Threads: the host's simulation thread only.

#include <cstddef>
#include <deque>
#include <string>

#include "tavrin/host/console.h"
#include "tavrin/host/program/program.h"
#include "tavrin/host/program/waypoint_controller.h"
#include "tavrin/host/unit_host.h"
#include "velk/navigation/pose_list.h"

namespace tavrin::host {

class DemoProgram : public Program {
  public:
    static constexpr const char* Name = "demo";

    // Loads the ten units into `units`; throws as UnitHost::load does.
    DemoProgram(UnitHost& units, Console& console);

    void reset() override;
    void step(double seconds) override;

  private:
    enum class Phase { Idle, LeavingGarage, DrivingPath, SearchingBall, FetchingBall, DeliveringBall, DrivingHome };
    struct Commands {
        bool acquire = false, release = false, drivePath = false, fetch = false, stop = false;
    };

    Commands risenCommands();
    void follow(const Commands& commands);
    void startPhase(Phase phase, const std::string& line);
    void arrive(const velk::navigation::Pose& pose);
    void writeTask();
    void writeOdometry(const Velocity& velocity, double seconds);
    bool flag(std::size_t unit, const char* name) const;
    velk::navigation::Pose pose(std::size_t unit, const char* name) const;

    UnitHost& units_;
    Console& console_;
    const WaypointController controller_;
    // Unit numbers, in load order.
    std::size_t connection_, fixPoses_, poseReader_, poseWriter_, stateWriter_, velocityWriter_,
        command_, map_, path_, task_;

    Commands previous_;
    Phase phase_ = Phase::Idle;
    std::deque<velk::navigation::Pose> waypoints_;
    std::size_t waypointsReached_ = 0;
    double settingDown_ = 0;  // seconds left of standing still to set a delivered ball down
    velk::navigation::Pose odometry_;
};

}  // namespace tavrin::host
