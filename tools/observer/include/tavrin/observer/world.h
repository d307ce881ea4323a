#pragma once
// The simulated workspace the camera watches: robots that move by the velocities their
// devices report, pucks that robots carry, and the things that never move (the turned part,
// zones and any other shape of the scenario). snapshot() is what the camera sees each frame.
//
// Carrying pucks. A robot picks up a puck when, during a tick in which it moves, the puck's
// centre comes onto the robot's disc (it was outside the disc before the tick and is inside
// after it). The puck then keeps its place relative to the robot, turning with it, until the
// robot stops (its reported velocity is zero), which a fetching robot does at its ball target;
// the puck is left where it is. A puck already under a robot when the world begins, or left
// there when the robot stopped, is not picked up again until it has been outside that disc:
// so a robot that drops a puck can drive off without taking it along. A carried puck is
// not picked up by another robot; when two robots reach a free puck in the same tick, the
// one with the lower id takes it.
//
// Threads: no lock; the owner serialises every call (the observer holds its world lock).

#include <map>
#include <optional>
#include <vector>

#include "tavrin/observer/motion.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace tavrin::observer {

class CameraNoise;

class World {
  public:
    using Map = velk::vandrel::math::geometry2d::Map;
    using MapPtr = velk::vandrel::math::geometry2d::MapPtr;

    // The world a scenario map describes: its workspace and id; every Vandrel becomes a
    // robot, every Puck a puck; every other shape stays where it is.
    explicit World(const Map& scenario);

    std::vector<int> robotIds() const;
    bool hasRobot(int id) const { return robots_.count(id) != 0; }

    // The robot's velocity from now on; false (and nothing changes) for an unknown robot.
    // Stopping releases what the robot carries.
    bool setVelocity(int robot, const Velocity& velocity);

    // Moves every robot and the pucks they carry on by `seconds`.
    void step(double seconds);

    // Exact values, for tests and the log; std::nullopt for an unknown id.
    std::optional<PlanarPose> robotPose(int robot) const;
    std::optional<PlanarPose> puckPosition(int puck) const;  // theta 0
    // The robot carrying the puck, if any.
    std::optional<int> carrierOf(int puck) const;

    // The map the camera sees now: the workspace, the robots (as `noise` sees them, when
    // given), the pucks and the fixed shapes, under the scenario's map id.
    MapPtr snapshot(CameraNoise* noise = nullptr) const;

  private:
    struct Robot {
        PlanarPose pose;
        Velocity velocity;
    };
    struct Puck {
        double x = 0;
        double y = 0;
        std::optional<int> carrier;
        // Robot-frame offset from the carrier's centre while carried.
        double aheadOffset = 0;
        double leftOffset = 0;
        // Robots whose disc the puck lies on; it is picked up only on entering a disc.
        std::vector<int> under;
    };

    static bool onDisc(const Robot& robot, const Puck& puck);
    void updateUnder(Puck& puck) const;

    velk::vandrel::math::geometry2d::Rectangle workspace_;
    int mapId_ = -1;
    std::map<int, Robot> robots_;
    std::map<int, Puck> pucks_;
    std::vector<velk::vandrel::math::geometry2d::ObjectPtr> fixed_;
};

}  // namespace tavrin::observer
