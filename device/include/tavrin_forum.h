#pragma once
// TavrinForum: the device "VELK GmbH Tavrin Dader", which drives one robot of the fleet
// for a host program. It links to the camera observer over TCP and announces the robot
// there, receives the observer's maps and sends maps and status text over UDP (the
// updater), and serves command terminals over TCP (the command server).
//
// Threads:
// - the host's thread calls the DeviceInterface operations, never two at once;
// - the event-queue thread runs the link events one at a time (link up, link lost,
//   reconnect wait over, connect failed) and may call disconnectDevice() itself;
// - the observer client's thread, the command server's worker and the updater's threads
//   call the session and map interfaces below;
// - the reconnect wait thread only posts an event.
// logMessage() may be called from any thread.
//
// Locks, each held for the shortest span, in this order where two are nested:
//   link setup mutex -> updater mutex -> (the Updater's own locks)
//   link setup mutex -> link mutex, disconnect mutex, availability mutex, poses mutex
//   link mutex -> (the observer session's mutex)
//   map mutex -> turned-part mutex, odometry corrector, device lock, host variables
//   device lock -> odometry corrector
// The link setup mutex is held while the observer client, the command server or the
// updater is replaced or closed. Link events never take it; instead a link-up counts only
// once connectDevice() has opened the servers (linkReady_). The threads the event thread
// joins (the observer client's, the reconnect wait) post their events with postState(),
// which never blocks, so no handler waits for a thread that waits for it.
//
// Ownership: the device owns its client, servers, updater and threads and joins or
// closes every one of them in disconnectDevice() and on destruction.

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "command_pulse.h"
#include "odometry_corrector.h"
#include "path_clamp.h"
#include "plugin/simulation/device.h"
#include "velk/core/event_queue.h"
#include "velk/core/lockable.h"
#include "velk/core/thread.h"
#include "velk/math/vector.h"
#include "velk/navigation/pose.h"
#include "velk/navigation/pose_list.h"
#include "velk/net/tcp/int_session_owner.h"
#include "velk/net/tcp/session.h"
#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/udp/map_source.h"
#include "velk/vandrel/map/task.h"
#include "velk/vandrel/map/task/drive_path.h"

namespace velk::net::tcp {
class ClientImpl;
class ServerMTImpl;
class TCPIntSession;
class TCPSession;
}  // namespace velk::net::tcp
namespace velk::net::udp {
class Updater;
}

class TavrinForum : public plugin::simulation::Device,
                    public velk::core::Lockable,
                    public velk::net::tcp::IntSessionOwner,
                    public velk::net::udp::MapSource,
                    private velk::net::tcp::TerminalSessionOwner {
  public:
    using Variant = velk::core::variant::Variant;
    using Pose = velk::navigation::Pose;
    using PoseList = velk::navigation::PoseList;
    using MapPtr = velk::vandrel::math::geometry2d::MapPtr;

    // The device events, delivered on the event-queue thread with an empty payload.
    enum Event {
        LinkUpEvent = velk::net::tcp::LinkUpEvent,      // 10: the observer link came up
        LinkLostEvent = velk::net::tcp::LinkLostEvent,  // 11: the observer link broke
        ReconnectWaitOverEvent = 12,                    // the lost link did not come back
        ConnectFailedEvent = 13,                        // connectDevice() could not connect
    };

    TavrinForum(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent);
    // Stops the program run and the reconnect wait, delivers the pending events, then
    // disconnects: no thread, socket or port of the device is left behind.
    ~TavrinForum() override;

    // The host's operations, declared in the order of the host's table (see Device); init,
    // the project notifications and program are the base's.

    // Reads the configuration and connects to the observer; once the link is up, opens the
    // updater and the command server. A link that cannot be made is reported to the user
    // and, 100 ms later, to the host as disconnected. Anything else that fails (a name that
    // does not resolve, a port in use) raises to the host and leaves the device
    // disconnected with nothing half-built.
    void connectDevice() override;
    // Closes the command server, the updater and the observer link, in that order.
    void disconnectDevice() override;
    // A program run: the map updater adopts received maps until stop().
    void start() override;
    void stop() override;
    // Writes the inputs, in this order: link flags, "pose_i", "odometry_initialized",
    // "odometry_correction_timer", ball, workspace corners, path, command inputs, turned
    // part, start pose and ball target, garage pose. All but the pose and the odometry
    // inputs only when they changed.
    void publishInputs() override;
    // Reads the outputs and acts on them, in this order: status text, odometry, ball
    // search, task, terminal drop.
    void processOutputs() override;

    // Requests from the device dialog, by command number:
    //   0: read the map debug switch, 1: set it from value.toBool() (switching it off
    //   clears the map debug outputs), 2: read the pose debug switch, 3: set it.
    // Reads answer a bool variant; everything else an empty one. Never throws: a command
    // that is not an int counts as 0.
    Variant directExec(const Variant& command, const Variant& value) override;
    // Whether the device counts as connected for the host (read under the link mutex).
    bool isConnected() override;

    // The device lock: guards the current map and the tasks.
    void lock() override;
    void unlock() override;

    // Posts a text to the device's message log, which the device dialog shows line by line.
    void logMessage(const std::string& text) override;

    // The observer link's session reports the link's state here, and announces the robot.
    velk::core::EventQueue& eventQueue() override { return events_; }
    std::int32_t robotId() const override { return robotId_; }
    // The port of the running updater; 0 while none runs.
    std::uint16_t mapPort() const override;

    // The updater takes the map, the task and this robot to send them out, and hands over
    // every map received; the map updater adopts it while a program runs.
    Snapshot snapshot() override;
    void handOverMap(const MapPtr& map) override;

  private:
    // The event-queue channel of ReconnectWaitOverEvent, apart from the link's.
    static constexpr int ReconnectWaitChannel = velk::net::tcp::LinkStateChannel + 1;

    // Waits until the deadline a lost observer link is given to come back, then posts
    // ReconnectWaitOverEvent without blocking. stop() ends the wait at once.
    class ReconnectWaitThread : public velk::core::Thread {
      public:
        explicit ReconnectWaitThread(TavrinForum& device) : device_(device) {}
        ~ReconnectWaitThread();
        // Takes effect at the next start() of a thread that is not running.
        void setDeadline(std::chrono::steady_clock::time_point deadline);
        void stop() override;

      protected:
        void run() override;

      private:
        TavrinForum& device_;
        std::mutex mutex_;  // guards deadline_ and stopping_
        std::chrono::steady_clock::time_point deadline_;
        std::condition_variable wake_;
        bool stopping_ = false;
    };

    // Adopts the maps the updater hands over, one at a time, while a program runs.
    // stop() ends the wait for the next map at once and drops a pending one.
    class MapUpdater : public velk::core::Thread {
      public:
        explicit MapUpdater(TavrinForum& device) : device_(device) {}
        ~MapUpdater();
        void stop() override;

      protected:
        void run() override;

      private:
        TavrinForum& device_;
    };

    // The terminal's session (on the command server's worker).
    bool isAvailable() override;
    void setAvailable(bool available) override;
    void setControllingSession(const velk::net::tcp::Session::Pointer& session) override;
    void applyTerminalId(int id) override;
    void requestCommand(int code) override;
    void driveAlongPath(const PoseList& poses) override;
    void stopDriving() override;
    void onTerminalConnected(const std::string& address) override;
    void onTerminalDisconnected(const std::string& address) override;

    // The link events.
    void linkUp();
    void linkLost();
    void reconnectWaitOver();
    void connectFailed();

    void readRobotConfiguration();
    std::string observerAddress() const;
    // Opens the updater and the command server on the configured ports.
    void openServers();
    // A new, unopened command server on the configured port.
    std::unique_ptr<velk::net::tcp::ServerMTImpl> makeCommandServer();
    // Closes and destroys the command server, then the updater.
    void closeServers();
    // Announces to the observer whether a terminal may take the robot; a failed send is
    // dropped, the link counts as up regardless.
    void sendRobotStatus(bool available);
    // Whether a terminal may take the robot, as the observer was last told: no terminal
    // is served and none holds it.
    bool robotFree();
    void setLinkFlags(bool deviceConnected, bool observerConnected);
    void setLinkReady(bool ready);

    // The map updater's work: waits for a new map and adopts it when it holds this robot.
    // Holds the map mutex throughout.
    void processPendingMap();
    void publishMapDebug(const velk::vandrel::math::geometry2d::Map& map);
    void locateTurnedPart(const velk::vandrel::math::geometry2d::Map& map);
    // This robot as the updater sends it: the selected shape of the current map at the
    // fused pose; none without one. Called under the device lock.
    velk::vandrel::math::geometry2d::ObjectPtr ownRobotSnapshot();
    void clearMapDebug();

    // The cycle's steps.
    void publishLinkFlags();
    void publishOdometry();
    void publishBall();
    void publishWorkspace();
    void publishPath();
    void publishCommandPulse();
    void publishTurnedPart();
    void publishTerminalPoses();
    void publishGaragePose();
    void sendStatusText();
    void applyOdometry();
    void searchBall();
    void selectTask();
    void dropTerminals();
    MapPtr currentMap();

    std::mutex runMutex_;
    bool running_ = false;

    velk::core::EventQueue events_;
    const boost::shared_ptr<velk::net::tcp::TCPSession> commandSessionPrototype_;
    const boost::shared_ptr<velk::net::tcp::TCPIntSession> observerSession_;

    // Held while the client, the command server or the updater is replaced or closed.
    std::mutex linkSetupMutex_;
    std::unique_ptr<velk::net::tcp::ClientImpl> observerClient_;  // none while disconnected
    std::unique_ptr<velk::net::tcp::ServerMTImpl> commandServer_;

    mutable std::mutex updaterMutex_;  // guards updater_ and terminalMapPorts_
    std::unique_ptr<velk::net::udp::Updater> updater_;
    // The map port added for each terminal address, so that the same one is removed even
    // when "TerminalMapPort" changed meanwhile.
    std::multimap<std::string, std::uint16_t> terminalMapPorts_;

    ReconnectWaitThread reconnectWait_{*this};

    std::mutex availabilityMutex_;  // guards available_ and controllingSession_
    bool available_ = true;
    boost::weak_ptr<velk::net::tcp::Session> controllingSession_;

    // Read by the observer session on whichever thread announces the robot.
    std::atomic<std::int32_t> robotId_{-1};
    std::int32_t terminalId_ = 0;  // the worker's only

    std::mutex posesMutex_;  // guards the four poses and their flags
    Pose startPose_;
    Pose ballTarget_;
    bool terminalPosesChanged_ = false;
    Pose garagePose_;
    bool garagePoseChanged_ = false;

    std::mutex disconnectMutex_;
    bool disconnecting_ = false;

    std::mutex mapMutex_;  // guards pendingMap_, freshMap_ and stopAdopting_
    std::condition_variable mapArrived_;
    MapPtr pendingMap_;
    bool freshMap_ = false;      // pendingMap_ was handed over after the last look at it
    bool stopAdopting_ = false;  // MapUpdater::stop() in progress

    std::mutex deviceLock_;  // the Lockable; guards currentMap_, currentTask_ and pathTask_
    MapPtr currentMap_;
    velk::vandrel::map::TaskPtr currentTask_;
    velk::vandrel::map::task::DrivePathPtr pathTask_;

    std::mutex turnedPartMutex_;
    Pose turnedPartPose_;
    float turnedPartRadius_ = 0;
    bool turnedPartChanged_ = false;

    std::mutex ballMutex_;
    Pose ballPose_;
    bool ballVisible_ = false;
    bool ballChanged_ = false;

    std::mutex pathMutex_;
    PoseList path_;
    bool pathChanged_ = false;

    CommandPulse commandPulse_;

    // Guards the four link flags, which change together, linkReady_ and the link's times.
    std::mutex linkMutex_;
    bool linkReady_ = false;  // connectDevice() opened the servers; cleared by a disconnect
    bool deviceConnected_ = false;
    bool observerConnected_ = false;
    bool terminalConnected_ = false;
    bool linkFlagsChanged_ = false;
    std::chrono::steady_clock::time_point linkUpSince_;  // when the link was last announced
    // Where the reconnect wait under way ends; kept across links too brief to count.
    std::optional<std::chrono::steady_clock::time_point> reconnectDeadline_;

    OdometryCorrector odometry_;

    // The workspace corners last published; the host thread's only. None until a map
    // with this robot was adopted.
    std::optional<WorkspaceCorners> workspace_;

    // Set by the dialog on the host thread, read by the device's worker threads.
    std::atomic<bool> mapDebug_{false};
    std::atomic<bool> poseDebug_{false};

    // Last, so that it goes first: stopping it (again) on destruction touches the map
    // hand-over members above, which a map arriving after stop() may have filled anew.
    MapUpdater mapUpdater_{*this};
};
