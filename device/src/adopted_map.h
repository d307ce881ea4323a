#pragma once
// AdoptedMap: the observer's maps as the device adopts them, and everything read from
// them. The updater hands over every map received; while a program runs, the map
// updater thread adopts each one that holds this robot: its camera pose corrects the
// odometry, the turned part is located once, and the map becomes the current one, from
// which the cycle publishes the workspace and searches the ball, and which the updater
// sends on. The map debug outputs show every map handed over.
//
// Threads: the updater's thread hands maps over; the map updater thread (owned here)
// adopts them; the host thread starts and stops adopting and runs the cycle's steps; the
// updater's sender thread takes snapshots under the device lock.
// Locks, in this order where nested: map mutex -> turned part's, odometry corrector,
// device lock, host variables. The map mutex guards the hand-over; the device lock (the
// device's, taken through `deviceLock`) guards the current map.
// Ownership: the device owns it; the map updater thread is joined by stop() and on
// destruction.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "debug_switches.h"
#include "odometry_corrector.h"
#include "path_clamp.h"
#include "plugin/simulation/data_callback.h"
#include "published.h"
#include "velk/core/lockable.h"
#include "velk/core/thread.h"
#include "velk/navigation/pose.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace tavrin::device {

class AdoptedMap {
  public:
    using MapPtr = velk::vandrel::math::geometry2d::MapPtr;

    struct Parts {
        plugin::simulation::DataCallback& variables;
        velk::core::Lockable& deviceLock;
        OdometryCorrector& odometry;
        const std::atomic<std::int32_t>& robotId;
        const DebugSwitches& debug;
    };
    explicit AdoptedMap(Parts parts) : parts_(parts) {}

    // A map received by the updater; the newest replaces one not yet adopted.
    void handOver(const MapPtr& map);
    // A program run begins: maps are adopted until stopAdopting(), and the ball and the
    // turned part are written afresh.
    void startAdopting();
    // Ends the wait for the next map at once, drops a pending one, joins the map updater
    // and clears the map debug outputs.
    void stopAdopting();

    // The current map; none until one with this robot was adopted. Takes the device lock.
    MapPtr current();
    // The same, and this robot as the updater sends it: the current map's selected shape
    // at the fused pose (none without one). Called under the device lock.
    MapPtr currentLocked() const { return currentMap_; }
    velk::vandrel::math::geometry2d::ObjectPtr ownRobotLocked() const;

    // The cycle's steps on the host thread.
    // Searches the ball in the current map when the program asks through
    // "triggerballsearch".
    void searchBallIfAsked();
    void publishBall();
    void publishWorkspace();
    void publishTurnedPart();
    // The workspace corners last published; none until a map with this robot was adopted.
    const std::optional<WorkspaceCorners>& workspace() const { return workspace_; }

    // Writes the map debug outputs back to null poses and an empty ball list.
    void clearMapDebug();

  private:
    // Adopts the maps handed over, one at a time, while a program runs.
    class Adopter : public velk::core::Thread {
      public:
        explicit Adopter(AdoptedMap& map) : map_(map) {}
        ~Adopter();
        void stop() override;

      protected:
        void run() override;

      private:
        AdoptedMap& map_;
    };

    // Waits for a new map and adopts it when it holds this robot. Holds the map mutex
    // throughout.
    void adoptPendingMap();
    void publishMapDebug(const velk::vandrel::math::geometry2d::Map& map);
    void locateTurnedPart(const velk::vandrel::math::geometry2d::Map& map);

    struct Ball {
        bool visible = false;
        velk::navigation::Pose pose;
    };
    struct TurnedPart {
        velk::navigation::Pose pose;
        float radius = 0;
    };

    Parts parts_;

    std::mutex runMutex_;  // guards running_
    bool running_ = false;

    std::mutex mapMutex_;  // guards pendingMap_, freshMap_ and stopping_
    std::condition_variable mapArrived_;
    MapPtr pendingMap_;
    bool freshMap_ = false;  // pendingMap_ was handed over after the last look at it
    bool stopping_ = false;  // Adopter::stop() in progress

    MapPtr currentMap_;  // guarded by the device lock

    Published<TurnedPart> turnedPart_;
    Published<Ball> ball_;
    // The host thread's only.
    std::optional<WorkspaceCorners> workspace_;

    // Last, so that it goes first: stopping it (again) on destruction touches the
    // hand-over members above, which a map arriving after stop() may have filled anew.
    Adopter adopter_{*this};
};

}  // namespace tavrin::device
