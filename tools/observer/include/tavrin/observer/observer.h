#pragma once
// The observer service: accepts the devices' links, learns from their announcements where
// each robot wants its maps, moves the robots by the velocities in their status texts, and
// sends the camera's map of the world to every announced device at a fixed rate. Instead of
// simulating it can play a recording back, at the recorded pace, from the moment the first
// device announces itself.
//
// Simulated time advances by one tick (1 / rate seconds) per map sent, whatever the wall
// clock does: a loaded machine makes the world slower, never jumpier, and a recording of a
// run shows the same motion per map as the run itself.
//
// Threads: construct, start(), stop() and destroy on one thread (main). Behind start() run
// the link server's I/O thread, one receiving thread per status port and the tick thread
// (simulating) or the replay thread (replaying). The log callback is called on all of them,
// one whole line at a time, and must be safe for that.
// Lock order: the world lock and the link lock are never held together; the map sender's
// own lock is taken last.
// Ownership: owns every thread and socket; stop() (also on destruction) joins and closes them.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tavrin/observer/camera_noise.h"
#include "tavrin/observer/link_server.h"
#include "tavrin/observer/recording.h"
#include "tavrin/observer/world.h"

namespace tavrin::observer {

class MapSender;
class StatusReceiver;

// Why the observer could not start; the message says what and why, ready for the user.
class ObserverError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ObserverOptions {
    // The ports devices use by default (the host's port plan): the command port serves
    // every robot, status ports are the base plus the robot id.
    static constexpr std::uint16_t DefaultPort = 46000;
    static constexpr std::uint16_t DefaultStatusBase = 46100;
    static constexpr int FleetSize = 3;  // status ports for robots 0 to FleetSize - 1

    std::uint16_t port = DefaultPort;              // 0: the system picks one
    std::uint16_t statusBase = DefaultStatusBase;  // 0: the system picks every status port
    double rate = 20;                              // maps per second
    double noiseSigma = 0;                         // camera noise, workspace units
    std::uint32_t seed = 0;
    std::string recordPath;  // empty: no recording
    // A link that has not announced a robot this long after it was accepted is dropped.
    // A device announces at once; the few seconds are room for a slow network.
    std::chrono::milliseconds announceDeadline = std::chrono::seconds(3);
};

class Observer : private LinkListener {
  public:
    using OnLog = std::function<void(const std::string& line)>;

    // Simulates `world`.
    Observer(const ObserverOptions& options, const World& world, OnLog onLog);
    // Plays `recording` back.
    Observer(const ObserverOptions& options, std::vector<RecordedMap> recording, OnLog onLog);
    ~Observer();

    // Opens every port and starts the threads. Raises ObserverError, with nothing left open,
    // when a port cannot be bound or the recording file cannot be written.
    void start();
    // Stops the threads and closes every socket; does nothing when not started.
    void stop();

    std::uint16_t linkPort() const;
    std::uint16_t statusPort(int robot) const;

  private:
    Observer(const ObserverOptions& options, std::optional<World> world,
             std::vector<RecordedMap> recording, OnLog onLog);

    void linkUp(std::uint64_t link, const Endpoint& peer) override;
    void linkDown(std::uint64_t link) override;
    void announced(std::uint64_t link, const Announcement& announcement) override;
    void dropped(std::uint64_t link, const std::string& why) override;
    // Ends the link's maps and forgets it; its name for the log.
    std::string forget(std::uint64_t link);

    void velocityReceived(int robot, const Velocity& velocity);
    void simulate();
    void replay();
    // Sends one map document (without terminator) and records it.
    void publish(const std::string& document);
    // Waits until `when` or stop(); true when stopped.
    bool waitUntil(std::chrono::steady_clock::time_point when);

    const ObserverOptions options_;
    const OnLog log_;

    std::mutex worldMutex_;  // guards world_, noise_ and unknownRobots_
    std::optional<World> world_;
    CameraNoise noise_;
    std::set<int> unknownRobots_;  // status from robots not in the world, logged once each

    const std::vector<RecordedMap> recording_;

    std::mutex linkMutex_;  // guards links_
    std::map<std::uint64_t, LinkListener::Endpoint> links_;

    std::unique_ptr<MapSender> mapSender_;
    std::unique_ptr<Recorder> recorder_;  // tick or replay thread only once started
    std::vector<std::unique_ptr<StatusReceiver>> statusReceivers_;
    std::unique_ptr<LinkServer> linkServer_;

    std::chrono::steady_clock::time_point startedAt_;
    std::mutex stopMutex_;  // guards stopping_ and deviceAnnounced_
    std::condition_variable clockWake_;  // the clock thread waits on it for either
    bool stopping_ = false;
    bool deviceAnnounced_ = false;
    std::thread clock_;  // the tick or the replay thread
};

}  // namespace tavrin::observer
