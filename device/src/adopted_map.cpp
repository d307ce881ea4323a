/*
 * Carries the observer's maps from the updater's thread to the device. handOver() stores the
 * newest map under the map mutex and wakes the Adopter thread, whose loop calls adoptPendingMap()
 * until stopAdopting() clears running_ or stop() sets stopping_. A map that holds this robot's id
 * is adopted: the robot is selected, its camera pose goes to the odometry, the turned part is
 * located, and the map becomes currentMap_ under the device lock. The host thread's cycle steps
 * read that map through current(), and write the ball and the turned part only when
 * takeIfChanged() yields a value.
 */
#include "adopted_map.h"

#include <cmath>
#include <limits>

#include "ball_search.h"
#include "host_inputs.h"
#include "tavrin/vocabulary/device_variables.h"
#include "velk/navigation/pose_list.h"
#include "velk/vandrel/map/drehteil.h"

namespace tavrin::device {

namespace input = vocabulary::input;
using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;
using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::ObjectPtr;

namespace {
// Object ids in the observer's maps: the robots by their robot id, and the turned part.
constexpr int RobotIds = 3;
// Ids 0 to 2 are robots and 101 the turned part; the map debug outputs list every other id from
// RobotIds upwards as a ball.
constexpr int TurnedPartId = 101;

// The shape with `id`, among the shapes or as the selected one; none otherwise.
ObjectPtr findObject(const Map& map, int id) {
    // The selected shape is checked as well, so an id is found whether or not it is among
    // objects().
    const auto found = map.objects().find(id);
    if (found != map.objects().end()) return found->second;
    if (map.selected() && map.selected()->id() == id) return map.selected();
    return ObjectPtr();
}

// The workspace's upper-left and lower-right corners; the upper-left one has the larger y.
WorkspaceCorners cornersOf(const Map& map) {
    const auto& rect = map.workspace();
    // The x of corner0 and the y of corner1 make the upper-left corner: corners (0, 0) and (1000,
    // 500) give upper-left (0, 500) and lower-right (1000, 0).
    return WorkspaceCorners{velk::math::Vector2f(rect.corner0().x(), rect.corner1().y()),
                            velk::math::Vector2f(rect.corner1().x(), rect.corner0().y())};
}

// Whether a corner moved by more than the float epsilon in either coordinate.
bool moved(const velk::math::Vector2f& from, const velk::math::Vector2f& to) {
    // The epsilon is absolute, about 1.2e-7: near a coordinate of 1000, where floats lie about
    // 6e-5 apart, any change at all counts as a move.
    constexpr float Epsilon = std::numeric_limits<float>::epsilon();
    return std::abs(to.x() - from.x()) > Epsilon || std::abs(to.y() - from.y()) > Epsilon;
}
}  // namespace

AdoptedMap::Adopter::~Adopter() {
    stop();
}

void AdoptedMap::Adopter::stop() {
    {
        // Asked under the map mutex, which the wait tests: a request made just before the
        // thread begins to wait is not lost.
        std::lock_guard<std::mutex> lock(map_.mapMutex_);
        map_.stopping_ = true;
        // A map still pending at stop is dropped, so the next run does not adopt it.
        map_.pendingMap_.reset();
    }
    // Wakes adoptPendingMap(), whose wait then returns at once, so that Thread::stop() can join
    // the thread.
    map_.mapArrived_.notify_all();
    velk::core::Thread::stop();
    // Cleared only after the thread has stopped; left set, every later wait would return at once.
    std::lock_guard<std::mutex> lock(map_.mapMutex_);
    map_.stopping_ = false;
}

void AdoptedMap::Adopter::run() {
    while (running()) {
        {
            // Checked each round, so clearing running_ ends the loop after the adoption under way.
            std::lock_guard<std::mutex> lock(map_.runMutex_);
            if (!map_.running_) return;
        }
        map_.adoptPendingMap();
    }
}

void AdoptedMap::handOver(const MapPtr& map) {
    {
        std::lock_guard<std::mutex> lock(mapMutex_);
        pendingMap_ = map;
        // Marks the map as not yet looked at; a map not yet adopted is replaced rather than
        // queued.
        freshMap_ = true;
    }
    mapArrived_.notify_all();
}

void AdoptedMap::startAdopting() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        running_ = true;
    }
    adopter_.start();
    // Marked changed so that the first cycle of a run writes both, even when they equal the last
    // run's values.
    ball_.markChanged();
    turnedPart_.markChanged();
}

void AdoptedMap::stopAdopting() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        running_ = false;
    }
    // The thread is joined before the outputs are cleared, so no adoption under way can write
    // debug values after them.
    adopter_.stop();
    clearMapDebug();
}

void AdoptedMap::adoptPendingMap() {
    std::unique_lock<std::mutex> lock(mapMutex_);
    // A pending map without this robot has been shown already: the next one is awaited
    // rather than the same one shown again and again.
    mapArrived_.wait(lock, [this] { return stopping_ || (pendingMap_ && freshMap_); });
    if (stopping_) return;
    freshMap_ = false;
    const MapPtr map = pendingMap_;

    publishMapDebug(*map);
    // Read once from the atomic id; a negative id finds no robot, and the map stays pending but no
    // longer fresh.
    const int robotId = parts_.robotId;
    const ObjectPtr robot = robotId >= 0 ? findObject(*map, robotId) : ObjectPtr();
    if (!robot) return;
    // The robot becomes the selected shape, which ownRobotLocked() sends and which the ball search
    // needs so that the robot does not block its own view.
    map->select(robotId);
    if (parts_.debug.pose)
        parts_.variables.writeStateVariable(vocabulary::state::CameraPose, Variant(robot->pose()));
    parts_.odometry.setCameraPose(robot->pose());
    locateTurnedPart(*map);
    // Device lock taken while the map mutex is held, in the order the header gives.
    velk::core::ScopedLock deviceLock(parts_.deviceLock);
    currentMap_ = map;
    pendingMap_.reset();
}

void AdoptedMap::publishMapDebug(const Map& map) {
    auto& variables = parts_.variables;
    if (parts_.debug.map) {
        PoseList balls;
        // Each object is sorted by id: robots to their own output, id 101 to the turned part, all
        // others from RobotIds upwards into the ball list.
        for (const auto& [id, object] : map.objects()) {
            if (id >= 0 && id < RobotIds)
                variables.writeStateVariable(vocabulary::state::robot(id), Variant(object->pose()));
            else if (id == TurnedPartId)
                variables.writeStateVariable(vocabulary::state::TurnedPart,
                                             Variant(object->pose()));
            else if (id >= RobotIds)
                balls.append(object->pose());
        }
        // A robot or turned part missing from this map gets a null pose, so its earlier pose does
        // not linger.
        for (int id = 0; id < RobotIds; ++id)
            if (!findObject(map, id))
                variables.writeStateVariable(vocabulary::state::robot(id), Variant(Pose()));
        if (!findObject(map, TurnedPartId))
            variables.writeStateVariable(vocabulary::state::TurnedPart, Variant(Pose()));
        variables.writeStateVariable(vocabulary::state::Balls, Variant(balls));
    }
    if (parts_.debug.map || parts_.debug.pose) {
        const WorkspaceCorners corners = cornersOf(map);
        variables.writeStateVariable(
            vocabulary::state::Workspace,
            Variant(PoseList{Pose::at(corners.upperLeft.x(), corners.upperLeft.y()),
                             Pose::at(corners.lowerRight.x(), corners.lowerRight.y())}));
    }
}

void AdoptedMap::locateTurnedPart(const Map& map) {
    // Searched only while the turned part's pose is still null; once a Drehteil was found, later
    // maps leave it where it is.
    if (!turnedPart_.value().pose.isNull) return;
    for (const auto& entry : map.objects()) {
        const auto* part = dynamic_cast<const velk::vandrel::map::Drehteil*>(entry.second.get());
        if (!part) continue;
        turnedPart_.set(
            TurnedPart{Pose::at(part->position().x(), part->position().y()), part->radius()});
        return;
    }
}

AdoptedMap::MapPtr AdoptedMap::current() {
    velk::core::ScopedLock lock(parts_.deviceLock);
    return currentMap_;
}

ObjectPtr AdoptedMap::ownRobotLocked() const {
    if (!currentMap_ || !currentMap_->selected()) return ObjectPtr();
    // The fused odometry pose is set on the clone rather than on the map's selected shape.
    ObjectPtr robot = currentMap_->selected()->clone();
    robot->setPose(parts_.odometry.currentPose());
    return robot;
}

void AdoptedMap::searchBallIfAsked() {
    // Searched only in a cycle whose trigger output is true; without a current map ball_ keeps its
    // last value.
    if (!parts_.variables.readOutput(vocabulary::output::TriggerBallSearch).toBool()) return;
    const MapPtr map = current();
    if (!map) return;
    const auto ball = findVisibleBall(*map, parts_.odometry.currentPose());
    // A visible ball gets its position with orientation 0; otherwise it is invisible at a null
    // pose.
    ball_.set(Ball{ball.has_value(), ball ? Pose{*ball, 0, false, false} : Pose()});
}

void AdoptedMap::publishBall() {
    if (const auto ball = ball_.takeIfChanged())
        writeInputs(parts_.variables, {{input::BallVisible, Variant(ball->visible)},
                                       {input::BallPose, Variant(ball->pose)}});
}

void AdoptedMap::publishWorkspace() {
    const MapPtr map = current();
    if (!map) return;
    const WorkspaceCorners corners = cornersOf(*map);
    // The first map after start writes both corners; afterwards each corner is written only when
    // moved() reports that it changed.
    const bool first = !workspace_;
    if (first) workspace_ = corners;
    auto& variables = parts_.variables;
    if (first || moved(workspace_->upperLeft, corners.upperLeft)) {
        workspace_->upperLeft = corners.upperLeft;
        writeInputs(variables, {{input::WorkspaceUpperLeftX, Variant(corners.upperLeft.x())},
                                {input::WorkspaceUpperLeftY, Variant(corners.upperLeft.y())}});
    }
    if (first || moved(workspace_->lowerRight, corners.lowerRight)) {
        workspace_->lowerRight = corners.lowerRight;
        writeInputs(variables, {{input::WorkspaceLowerRightX, Variant(corners.lowerRight.x())},
                                {input::WorkspaceLowerRightY, Variant(corners.lowerRight.y())}});
    }
}

void AdoptedMap::publishTurnedPart() {
    if (const auto part = turnedPart_.takeIfChanged())
        writeInputs(parts_.variables, {{input::TurnedPartPose, Variant(part->pose)},
                                       {input::TurnedPartRadius, Variant(part->radius)}});
}

void AdoptedMap::clearMapDebug() {
    auto& variables = parts_.variables;
    // Null poses for all three robots and the turned part, and an empty ball list.
    for (int id = 0; id < RobotIds; ++id)
        variables.writeStateVariable(vocabulary::state::robot(id), Variant(Pose()));
    variables.writeStateVariable(vocabulary::state::TurnedPart, Variant(Pose()));
    variables.writeStateVariable(vocabulary::state::Balls, Variant(PoseList()));
}

}  // namespace tavrin::device
