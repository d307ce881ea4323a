// The map updater: adopts the observer's maps while a program runs, and the debug outputs
// and snapshots made from them.

#include "tavrin_forum.h"
#include "velk/vandrel/map/drehteil.h"

using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::ObjectPtr;

namespace {
// Object ids in the observer's maps: the robots by their robot id, and the turned part.
constexpr int RobotIds = 3;
constexpr int TurnedPartId = 101;
const char* const RobotDebugNames[RobotIds] = {"debugRobot0", "debugRobot1", "debugRobot2"};

velk::navigation::Pose nullPose() {
    return velk::navigation::Pose();
}

// The shape with `id`, among the shapes or as the selected one; none otherwise.
ObjectPtr findObject(const Map& map, int id) {
    const auto found = map.objects().find(id);
    if (found != map.objects().end()) return found->second;
    if (map.selected() && map.selected()->id() == id) return map.selected();
    return ObjectPtr();
}
}  // namespace

TavrinForum::MapUpdater::~MapUpdater() {
    stop();
}

void TavrinForum::MapUpdater::stop() {
    {
        // Asked under the map mutex, which the wait tests: a request made just before the
        // thread begins to wait is not lost.
        std::lock_guard<std::mutex> lock(device_.mapMutex_);
        device_.stopAdopting_ = true;
        device_.pendingMap_.reset();
    }
    device_.mapArrived_.notify_all();
    velk::core::Thread::stop();
    std::lock_guard<std::mutex> lock(device_.mapMutex_);
    device_.stopAdopting_ = false;
}

void TavrinForum::MapUpdater::run() {
    while (running()) {
        {
            std::lock_guard<std::mutex> lock(device_.runMutex_);
            if (!device_.running_) return;
        }
        device_.processPendingMap();
    }
}

void TavrinForum::handOverMap(const MapPtr& map) {
    {
        std::lock_guard<std::mutex> lock(mapMutex_);
        pendingMap_ = map;
        freshMap_ = true;
    }
    mapArrived_.notify_all();
}

void TavrinForum::processPendingMap() {
    std::unique_lock<std::mutex> lock(mapMutex_);
    // A pending map without this robot has been shown already: the next one is awaited
    // rather than the same one shown again and again.
    mapArrived_.wait(lock, [this] { return stopAdopting_ || (pendingMap_ && freshMap_); });
    if (stopAdopting_) return;
    freshMap_ = false;
    const MapPtr map = pendingMap_;

    publishMapDebug(*map);
    const int robotId = robotId_;
    const ObjectPtr robot = robotId >= 0 ? findObject(*map, robotId) : ObjectPtr();
    if (!robot) return;
    map->select(robotId);
    if (poseDebug_) writeStateVariable("debugCameraPose", Variant(robot->pose()));
    odometry_.setCameraPose(robot->pose());
    locateTurnedPart(*map);
    velk::core::ScopedLock deviceLock(*this);
    currentMap_ = map;
    pendingMap_.reset();
}

void TavrinForum::publishMapDebug(const Map& map) {
    if (mapDebug_) {
        PoseList balls;
        for (const auto& [id, object] : map.objects()) {
            if (id >= 0 && id < RobotIds)
                writeStateVariable(RobotDebugNames[id], Variant(object->pose()));
            else if (id == TurnedPartId)
                writeStateVariable("debugDrehteil", Variant(object->pose()));
            else if (id >= RobotIds)
                balls.append(object->pose());
        }
        for (int id = 0; id < RobotIds; ++id)
            if (!findObject(map, id)) writeStateVariable(RobotDebugNames[id], Variant(nullPose()));
        if (!findObject(map, TurnedPartId))
            writeStateVariable("debugDrehteil", Variant(nullPose()));
        writeStateVariable("debugBalls", Variant(balls));
    }
    if (mapDebug_ || poseDebug_) {
        const auto& workspace = map.workspace();
        // The upper-left corner has the larger y.
        writeStateVariable("debugWorkspace",
                           Variant(PoseList{Pose::at(workspace.corner0().x(), workspace.corner1().y()),
                                            Pose::at(workspace.corner1().x(), workspace.corner0().y())}));
    }
}

void TavrinForum::locateTurnedPart(const Map& map) {
    {
        std::lock_guard<std::mutex> lock(turnedPartMutex_);
        if (!turnedPartPose_.isNull) return;
    }
    for (const auto& entry : map.objects()) {
        const auto* part = dynamic_cast<const velk::vandrel::map::Drehteil*>(entry.second.get());
        if (!part) continue;
        std::lock_guard<std::mutex> lock(turnedPartMutex_);
        turnedPartPose_ = Pose::at(part->position().x(), part->position().y());
        turnedPartRadius_ = part->radius();
        turnedPartChanged_ = true;
        return;
    }
}

void TavrinForum::publishTurnedPart() {
    Pose pose;
    float radius = 0;
    {
        std::lock_guard<std::mutex> lock(turnedPartMutex_);
        if (!turnedPartChanged_) return;
        turnedPartChanged_ = false;
        pose = turnedPartPose_;
        radius = turnedPartRadius_;
    }
    writeInput("drehteilpose", Variant(pose));
    writeInput("drehteilradius", Variant(radius));
}

ObjectPtr TavrinForum::ownRobotSnapshot() {
    if (!currentMap_ || !currentMap_->selected()) return ObjectPtr();
    ObjectPtr robot = currentMap_->selected()->clone();
    robot->setPose(odometry_.currentPose());
    return robot;
}

TavrinForum::Snapshot TavrinForum::snapshot() {
    velk::core::ScopedLock lock(*this);
    return Snapshot{currentMap_, currentTask_, ownRobotSnapshot()};
}

void TavrinForum::clearMapDebug() {
    for (const char* name : RobotDebugNames) writeStateVariable(name, Variant(nullPose()));
    writeStateVariable("debugDrehteil", Variant(nullPose()));
    writeStateVariable("debugBalls", Variant(PoseList()));
}
