/*
 * Simulates robots and pucks on a plane: the constructor splits a scenario's objects into robots
 * with poses, pucks with positions, and fixed shapes kept as given. setVelocity stores each
 * robot's velocity, step moves robots by it and drags carried pucks along, and snapshot builds a
 * map of the current state with camera noise on robot poses only. A puck is picked up when a
 * moving robot's disc newly covers it, then keeps its offset in that robot's frame until the robot
 * stops.
 */
#include "tavrin/observer/world.h"

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cmath>

#include "tavrin/observer/camera_noise.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/vandrel.h"

namespace tavrin::observer {

namespace vm = velk::vandrel::map;
using velk::math::Vector2f;

World::World(const Map& scenario) : workspace_(scenario.workspace()), mapId_(scenario.id()) {
    for (const auto& [id, object] : scenario.objects()) {
        // Robots keep position and orientation, pucks only position; anything else goes to fixed_
        // unchanged.
        if (dynamic_cast<const vm::Vandrel*>(object.get())) {
            const auto position = object->position();
            robots_[id].pose = PlanarPose{position.x(), position.y(), object->orientation()};
        } else if (dynamic_cast<const vm::Puck*>(object.get())) {
            const auto position = object->position();
            Puck& puck = pucks_[id];
            puck.x = position.x();
            puck.y = position.y();
        } else {
            fixed_.push_back(object);
        }
    }
    // Computed after all robots are in, so a puck that starts under a robot is not picked up by it
    // on the first step.
    for (auto& [id, puck] : pucks_) updateUnder(puck);
}

std::vector<int> World::robotIds() const {
    std::vector<int> ids;
    for (const auto& [id, robot] : robots_) ids.push_back(id);
    return ids;
}

bool World::onDisc(const Robot& robot, const Puck& puck) {
    // Strictly inside the radius: a puck exactly on the rim is outside.
    return std::hypot(puck.x - robot.pose.x, puck.y - robot.pose.y) < vm::Vandrel::kRadius;
}

void World::updateUnder(Puck& puck) const {
    puck.under.clear();
    for (const auto& [id, robot] : robots_)
        if (onDisc(robot, puck)) puck.under.push_back(id);
}

bool World::setVelocity(int robot, const Velocity& velocity) {
    const auto found = robots_.find(robot);
    if (found == robots_.end()) return false;
    found->second.velocity = velocity;
    // Stopping releases every puck this robot carries where it lies; recomputing under keeps the
    // robot listed, so moving off does not pick the puck straight back up.
    if (velocity.isZero()) {
        for (auto& [id, puck] : pucks_) {
            if (puck.carrier != robot) continue;
            puck.carrier.reset();
            updateUnder(puck);
        }
    }
    return true;
}

void World::step(double seconds) {
    for (auto& [id, robot] : robots_) robot.pose = integrate(robot.pose, robot.velocity, seconds);
    for (auto& [id, puck] : pucks_) {
        if (puck.carrier) {
            // A carried puck sits at its stored offset turned by the carrier's heading: offset
            // (0.1, 0) at heading pi/2 puts it 0.1 along +y from the robot.
            const PlanarPose& carrier = robots_.at(*puck.carrier).pose;
            const double c = std::cos(carrier.theta);
            const double s = std::sin(carrier.theta);
            puck.x = carrier.x + c * puck.aheadOffset - s * puck.leftOffset;
            puck.y = carrier.y + s * puck.aheadOffset + c * puck.leftOffset;
            // A carried puck skips the pickup check, so no second robot can take it.
            continue;
        }
        // Copied before updateUnder replaces it, to tell which discs newly cover the puck.
        const std::vector<int> before = puck.under;
        updateUnder(puck);
        for (const int id : puck.under) {
            const Robot& robot = robots_.at(id);
            const bool entered = std::find(before.begin(), before.end(), id) == before.end();
            // Only a disc that newly covers the puck, of a robot with nonzero velocity, picks it
            // up.
            if (!entered || robot.velocity.isZero()) continue;
            const double dx = puck.x - robot.pose.x;
            const double dy = puck.y - robot.pose.y;
            const double c = std::cos(robot.pose.theta);
            const double s = std::sin(robot.pose.theta);
            puck.carrier = id;
            // dx, dy turned into the robot's frame, the inverse of the turn in the carried branch,
            // so the puck does not jump at pickup.
            puck.aheadOffset = c * dx + s * dy;
            puck.leftOffset = -s * dx + c * dy;
            // The first qualifying robot in under's order wins.
            break;
        }
    }
}

std::optional<PlanarPose> World::robotPose(int robot) const {
    const auto found = robots_.find(robot);
    if (found == robots_.end()) return std::nullopt;
    return found->second.pose;
}

std::optional<PlanarPose> World::puckPosition(int puck) const {
    const auto found = pucks_.find(puck);
    if (found == pucks_.end()) return std::nullopt;
    // Pucks have no heading; theta is 0.
    return PlanarPose{found->second.x, found->second.y, 0};
}

std::optional<int> World::carrierOf(int puck) const {
    const auto found = pucks_.find(puck);
    if (found == pucks_.end()) return std::nullopt;
    // Empty both for an unknown puck and for a puck nobody carries.
    return found->second.carrier;
}

World::MapPtr World::snapshot(CameraNoise* noise) const {
    auto map = boost::make_shared<Map>();
    map->setId(mapId_);
    map->setWorkspace(workspace_);
    // The fixed shapes are shared, not copied: nobody changes them, and a UloRect would
    // clone into a plain Rect.
    for (const auto& object : fixed_) map->addObject(object);
    for (const auto& [id, puck] : pucks_) {
        auto shape = boost::make_shared<vm::Puck>();
        shape->setId(id);
        // Positions narrow to float here; pucks get no noise.
        shape->setPosition(Vector2f(float(puck.x), float(puck.y)));
        map->addObject(shape);
    }
    for (const auto& [id, robot] : robots_) {
        // A null noise gives exact poses.
        const PlanarPose seen = noise ? noise->observe(robot.pose) : robot.pose;
        auto shape = boost::make_shared<vm::Vandrel>(Vector2f(float(seen.x), float(seen.y)),
                                                     float(seen.theta));
        shape->setId(id);
        map->addObject(shape);
    }
    return map;
}

}  // namespace tavrin::observer
