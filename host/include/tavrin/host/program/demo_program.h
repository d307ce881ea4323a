#pragma once
// The sample robot program, built as a user builds one: from the device's ten units
// only. It leaves the garage when a terminal acquires the robot, follows a path waypoint
// by waypoint, fetches a ball to the terminal's ball target, halts on a stop and drives
// home when the robot is released. It reports its odometry (with a small drift, as real
// wheels have) and plausible sensor values, and prints a line per phase.
//
// What it prints is what the device saw, not what was planned: the ball search stays on
// from the fetch to the delivery, and "taken" and "delivered" are decided from where the
// search sees the ball. A fixed pose the device publishes as null (a terminal without a
// start pose or ball target, a device without a garage pose) is no place to go to.
//
// Threads: the host's simulation thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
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
    enum class Phase {
        Idle,
        LeavingGarage,
        DrivingPath,
        SearchingBall,
        FetchingBall,
        DeliveringBall,
        DrivingHome
    };
    struct Commands {
        bool acquire = false, release = false, drivePath = false, fetch = false, stop = false;
    };

    Commands risenCommands();
    void follow(const Commands& commands, const velk::navigation::Pose& here);
    void startPhase(Phase phase, const std::string& line);
    void arrive(const velk::navigation::Pose& here);
    void fetchSeenBall(const velk::navigation::Pose& ball, const velk::navigation::Pose& here);
    void judgeTaking(const velk::navigation::Pose& here);
    void judgeDelivery();
    // Gives up on the ball: stops searching and idles, saying why.
    void failFetch(const std::string& line);
    void searchBall(bool on);
    // The ball the search reports in view, counting only what it reported since it was
    // switched on: an older report may show a ball that has moved since.
    std::optional<velk::navigation::Pose> ballInView() const;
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
    std::uint64_t searchReportsBefore_ = 0;  // reports of the search before it was switched on
    velk::navigation::Pose ballSeen_;        // where the ball lay when the fetch began
    velk::navigation::Pose ballTarget_;
    double settingDown_ = 0;  // seconds left of standing still to set a delivered ball down
    velk::navigation::Pose odometry_;
};

}  // namespace tavrin::host
