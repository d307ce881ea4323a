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
// The link setup mutex is held while the observer client, the command server and the
// updater are replaced or closed, and while a link event is handled, so that a handler
// sees a connection either not begun or complete. The session callbacks never take it,
// so closing a client or a server under it cannot deadlock; the event queue holds at
// most 10 events, so link events are handled well before a poster could block.
//
// Ownership: the device owns its client, servers, updater and threads and joins or
// closes every one of them in disconnectDevice() and on destruction.

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plugin/simulation/device.h"
#include "velk/core/event_queue.h"
#include "velk/core/lockable.h"
#include "velk/core/thread.h"
#include "velk/navigation/pose.h"
#include "velk/net/tcp/int_session_owner.h"
#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/udp/map_source.h"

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
                    private velk::net::tcp::TerminalSessionOwner,
                    private velk::net::udp::MapSource {
  public:
    using Variant = plugin::simulation::Variant;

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

    // Reads the configuration and connects to the observer; once the link is up, opens the
    // updater and the command server. A link that cannot be made is reported to the user
    // and, 100 ms later, to the host as disconnected. Anything else that fails (a name that
    // does not resolve, a port in use) raises to the host and leaves the device
    // disconnected with nothing half-built.
    void connectDevice() override;
    // Closes the command server, the updater and the observer link, in that order.
    void disconnectDevice() override;
    void start() override;
    void stop() override;
    void publishInputs() override;
    void processOutputs() override;

    // Requests from the device dialog, by command number:
    //   0: read the map debug switch, 1: set it from value.toBool(),
    //   2: read the pose debug switch, 3: set it from value.toBool().
    // Reads answer a bool variant; everything else an empty one. Never throws: a command
    // that is not an int counts as 0.
    Variant directExec(const Variant& command, const Variant& value) override;
    // Whether the device counts as connected for the host (read under the link mutex).
    bool isConnected() override;

    // The device lock: guards the current map.
    void lock() override;
    void unlock() override;

    // Posts a text to the device's message log, which the device dialog shows line by line.
    void logMessage(const std::string& text) override;

    // The observer link's session reports the link's state here, and announces the robot.
    velk::core::EventQueue& eventQueue() override { return events_; }
    std::int32_t robotId() const override { return robotId_; }
    // The port of the running updater; 0 while none runs.
    std::uint16_t mapPort() const override;

  private:
    // Counts out the time a lost observer link is given to come back, then posts
    // ReconnectWaitOverEvent. stop() ends the wait at once.
    class ReconnectWaitThread : public velk::core::Thread {
      public:
        explicit ReconnectWaitThread(TavrinForum& device) : device_(device) {}
        ~ReconnectWaitThread();
        // Set before start(); not while the thread runs.
        void setWaitTime(std::chrono::milliseconds waitTime) { waitTime_ = waitTime; }
        void stop() override;

      protected:
        void run() override;

      private:
        TavrinForum& device_;
        std::chrono::milliseconds waitTime_{0};
        std::mutex mutex_;  // guards stopping_
        std::condition_variable wake_;
        bool stopping_ = false;
    };

    // The updater's side.
    Snapshot snapshot() override;
    void handOverMap(const velk::vandrel::math::geometry2d::MapPtr& map) override;

    // The link events.
    void linkUp();
    void linkLost();
    void reconnectWaitOver();
    void connectFailed();

    void readRobotConfiguration();
    std::string observerAddress() const;
    // Opens the updater and the command server on the configured ports.
    void openServers();
    // Closes and destroys the command server, then the updater.
    void closeServers();
    // Announces to the observer whether a terminal may take the robot; a failed send is
    // dropped, the link counts as up regardless.
    void sendRobotStatus(bool available);
    void setLinkFlags(bool deviceConnected, bool observerConnected);
    void publishLinkFlags();
    void publishGaragePose();

    std::mutex runMutex_;
    bool running_ = false;

    velk::core::EventQueue events_;
    const boost::shared_ptr<velk::net::tcp::TCPSession> commandSessionPrototype_;
    const boost::shared_ptr<velk::net::tcp::TCPIntSession> observerSession_;

    // Held while the client, the command server or the updater is replaced or closed, and
    // while a link event is handled.
    std::mutex linkSetupMutex_;
    std::unique_ptr<velk::net::tcp::ClientImpl> observerClient_;  // none while disconnected
    std::unique_ptr<velk::net::tcp::ServerMTImpl> commandServer_;

    mutable std::mutex updaterMutex_;
    std::unique_ptr<velk::net::udp::Updater> updater_;

    ReconnectWaitThread reconnectWait_{*this};

    std::mutex availabilityMutex_;
    bool available_ = true;

    // Read by the observer session on whichever thread announces the robot.
    std::atomic<std::int32_t> robotId_{-1};

    std::mutex posesMutex_;  // guards the garage pose and its flag
    velk::navigation::Pose garagePose_;
    bool garagePoseChanged_ = false;

    std::mutex disconnectMutex_;
    bool disconnecting_ = false;

    std::mutex mapMutex_;  // guards pendingMap_
    std::condition_variable mapArrived_;
    velk::vandrel::math::geometry2d::MapPtr pendingMap_;

    std::mutex deviceLock_;  // the Lockable; guards currentMap_
    velk::vandrel::math::geometry2d::MapPtr currentMap_;

    std::mutex linkMutex_;  // guards the four link flags, which change together
    bool deviceConnected_ = false;
    bool observerConnected_ = false;
    bool terminalConnected_ = false;
    bool linkFlagsChanged_ = false;

    // Set by the dialog on the host thread, read by the device's worker threads.
    std::atomic<bool> mapDebug_{false};
    std::atomic<bool> poseDebug_{false};
};
