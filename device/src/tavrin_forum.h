#pragma once
// TavrinForum: the device "VELK GmbH Tavrin Dader", which drives one robot of the fleet
// for a host program. It links to the camera observer over TCP and announces the robot
// there, receives the observer's maps and sends maps and status text over UDP (the
// updater), and serves command terminals over TCP (the command server).
//
// The device keeps the operations the host and the sessions call, and wires its parts:
//   ObserverLink  the observer client and the servers it opens, the reconnect wait;
//   LinkState     the link flags and what decides them;
//   TerminalLink  what terminals ask for, and the inputs that carry it to the program;
//   AdoptedMap    the maps adopted while a program runs, and what is read from them;
//   OdometryCorrector  the fused pose.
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
//   link setup mutex -> link state, disconnect mutex, availability mutex
//   link setup mutex -> (the observer session's mutex)
//   map mutex -> turned part, odometry corrector, device lock, host variables
//   device lock -> odometry corrector
// The link setup and updater mutexes are the ObserverLink's, the map mutex the
// AdoptedMap's, the availability mutex the TerminalLink's; every published group has its
// own. The link setup mutex is held while the observer client, the command server or the
// updater is replaced or closed. Link events never take it; instead a link-up counts only
// once connectDevice() has opened the servers (LinkState's ready flag). The threads the
// event thread joins (the observer client's, the reconnect wait) post their events with
// postState(), which never blocks, so no handler waits for a thread that waits for it.
//
// Ownership: the device owns its parts, which own the client, servers, updater and
// threads; every one of them is joined or closed in disconnectDevice() and on destruction.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "adopted_map.h"
#include "debug_switches.h"
#include "link_state.h"
#include "observer_link.h"
#include "odometry_corrector.h"
#include "plugin/simulation/device.h"
#include "published.h"
#include "terminal_link.h"
#include "velk/core/event_queue.h"
#include "velk/core/lockable.h"
#include "velk/navigation/pose.h"
#include "velk/navigation/pose_list.h"
#include "velk/net/tcp/int_session_owner.h"
#include "velk/net/tcp/session.h"
#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/udp/map_source.h"
#include "velk/vandrel/map/task.h"
#include "velk/vandrel/map/task/drive_path.h"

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
    // A program run: maps are adopted until stop().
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
    // Whether the device counts as connected for the host (read under the link state's
    // mutex).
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
    std::uint16_t mapPort() const override { return observer_.mapPort(); }

    // The updater takes the map, the task and this robot to send them out, and hands over
    // every map received; the map is adopted while a program runs.
    Snapshot snapshot() override;
    void handOverMap(const MapPtr& map) override { map_.handOver(map); }

  private:
    // The terminal's session (on the command server's worker): the terminal link's.
    bool isAvailable() override { return terminal_.isAvailable(); }
    void setAvailable(bool available) override { terminal_.setAvailable(available); }
    void setControllingSession(const velk::net::tcp::Session::Pointer& session) override {
        terminal_.setControllingSession(session);
    }
    void applyTerminalId(int id) override { terminal_.applyTerminalId(id); }
    void requestCommand(int code) override { terminal_.requestCommand(code); }
    void driveAlongPath(const PoseList& poses) override { terminal_.driveAlongPath(poses); }
    void stopDriving() override { terminal_.stopDriving(); }
    void onTerminalConnected(const std::string& address) override {
        terminal_.onTerminalConnected(address);
    }
    void onTerminalDisconnected(const std::string& address) override {
        terminal_.onTerminalDisconnected(address);
    }

    // The link events.
    void linkUp();
    void linkLost();
    void reconnectWaitOver();
    void connectFailed();

    // Reads the robot id and its garage pose.
    void readRobotConfiguration();

    // The cycle's steps that are the device's own.
    void publishOdometry();
    void publishGaragePose();
    void sendStatusText();
    // The robot's status text, from the program's outputs.
    std::string statusText();
    void applyOdometry();
    void selectTask();

    velk::core::EventQueue events_;

    // Read by the observer session on whichever thread announces the robot, and by the
    // map adoption.
    std::atomic<std::int32_t> robotId_{-1};
    tavrin::device::Published<Pose> garagePose_;

    std::mutex disconnectMutex_;  // guards disconnecting_
    bool disconnecting_ = false;

    std::mutex deviceLock_;  // the Lockable; guards the current map, currentTask_ and pathTask_
    velk::vandrel::map::TaskPtr currentTask_;
    velk::vandrel::map::task::DrivePathPtr pathTask_;

    tavrin::device::DebugSwitches debug_;
    tavrin::device::LinkState linkState_;
    OdometryCorrector odometry_;
    // In this order, so that they go in the reverse one: the link's updater hands maps
    // over and its sessions call the terminal link.
    tavrin::device::AdoptedMap map_;
    tavrin::device::TerminalLink terminal_;
    tavrin::device::ObserverLink observer_;
};
