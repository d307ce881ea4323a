/*
 * Runs the observer: a TCP link server through which devices announce where they want maps, one
 * UDP status receiver per fleet robot feeding velocities into the world, and a clock thread that
 * either simulates the world and publishes a map each tick or replays a recording. Published maps
 * go through a MapSender to every announced endpoint and, once a device has received one, into an
 * optional recorder. start builds these parts in order and stop tears them down, and stop can run
 * again harmlessly. linkMutex_ guards links_, worldMutex_ guards the world and unknownRobots_, and
 * stopMutex_ guards stopping_ and deviceAnnounced_ for waits on clockWake_.
 */
#include "tavrin/observer/observer.h"

#include <tinyxml.h>


#include "tavrin/observer/map_sender.h"
#include "tavrin/observer/status_receiver.h"
#include "velk/net/xml_framer.h"

namespace tavrin::observer {

namespace {

std::string endpointText(const boost::asio::ip::tcp::endpoint& endpoint) {
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

}  // namespace

Observer::Observer(const ObserverOptions& options, const World& world, OnLog onLog)
    : Observer(options, std::optional<World>(world), {}, std::move(onLog)) {}

Observer::Observer(const ObserverOptions& options, std::vector<RecordedMap> recording,
                   OnLog onLog)
    : Observer(options, std::nullopt, std::move(recording), std::move(onLog)) {}

// Both public constructors end here: a world means simulate, no world means replay the recording.
Observer::Observer(const ObserverOptions& options, std::optional<World> world,
                   std::vector<RecordedMap> recording, OnLog onLog)
    : options_(options),
      log_(std::move(onLog)),
      world_(std::move(world)),
      noise_(options.noiseSigma, options.seed),
      recording_(std::move(recording)) {
    // Written as !(rate > 0) so a NaN rate is refused too; simulate divides by the rate to get its
    // tick.
    if (!(options_.rate > 0) || options_.rate > 1000)
        throw ObserverError("the map rate must be above 0 and at most 1000 per second");
    if (options_.announceDeadline <= std::chrono::milliseconds::zero())
        throw ObserverError("the announce deadline must be above 0");
}

// Stopping here joins the clock thread, which calls back into this object.
Observer::~Observer() { stop(); }

void Observer::start() {
    // A second start while running does nothing; linkServer_ is built last, and a failed start
    // resets it through stop.
    if (linkServer_) return;
    try {
        // An empty path means no recording.
        if (!options_.recordPath.empty()) {
            try {
                recorder_ = std::make_unique<Recorder>(options_.recordPath);
            } catch (const RecordingError& error) {
                throw ObserverError(std::string("cannot record: ") + error.what());
            }
        }
        mapSender_ = std::make_unique<MapSender>(log_);
        for (int robot = 0; robot < ObserverOptions::FleetSize; ++robot) {
            // A base of 0 passes port 0 to every receiver, and statusPort then reports what each
            // localPort() gives; otherwise robot r listens on base + r, e.g. base 6000 gives 6000
            // for robot 0.
            const int port = options_.statusBase == 0 ? 0 : options_.statusBase + robot;
            // Checked before the cast to uint16_t, which would wrap, e.g. 65536 to 0.
            if (port > 65535)
                throw ObserverError("the status port of robot " + std::to_string(robot) +
                                    " would be " + std::to_string(port));
            auto receiver = std::make_unique<StatusReceiver>(
                static_cast<std::uint16_t>(port), robot,
                [this](int id, const Velocity& velocity) { velocityReceived(id, velocity); },
                log_);
            try {
                receiver->open();
            } catch (const std::exception& error) {
                throw ObserverError("cannot receive the status of robot " +
                                    std::to_string(robot) + " on UDP port " +
                                    std::to_string(port) + ": " + error.what());
            }
            // Kept in robot order, so statusPort indexes by robot id.
            statusReceivers_.push_back(std::move(receiver));
        }
        {
            // Reset under the lock the clock thread waits with, so a start after stop runs
            // unstopped and, in replay, waits anew for an announcement.
            std::lock_guard<std::mutex> lock(stopMutex_);
            stopping_ = false;
            deviceAnnounced_ = false;
        }
        startedAt_ = std::chrono::steady_clock::now();
        // Both loops time from startedAt_, set just above.
        clock_ = std::thread([this] { world_ ? simulate() : replay(); });
        // Last, so that a device that links finds everything else running.
        linkServer_ = std::make_unique<LinkServer>(options_.port, options_.announceDeadline,
                                                   static_cast<LinkListener&>(*this));
        try {
            linkServer_->open();
        } catch (const std::exception& error) {
            throw ObserverError("cannot accept links on TCP port " +
                                std::to_string(options_.port) + ": " + error.what());
        }
    } catch (...) {
        stop();
        throw;
    }
    // Logged after the try so linkPort and statusPort read the opened sockets.
    log_("observer: links on port " + std::to_string(linkPort()) + ", status on ports " +
         std::to_string(statusPort(0)) + " to " +
         std::to_string(statusPort(ObserverOptions::FleetSize - 1)) +
         (world_ ? ", simulating" : ", replaying " + std::to_string(recording_.size()) + " maps"));
}

void Observer::stop() {
    // The links first: no announcement may arrive while the rest goes.
    if (linkServer_) {
        linkServer_->close();
        linkServer_.reset();
    }
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        // Set under stopMutex_ so waitUntil and replay see it; the notify below wakes them.
        stopping_ = true;
    }
    clockWake_.notify_all();
    // Joined before mapSender_ and recorder_ go, since publish uses both from the clock thread.
    if (clock_.joinable()) clock_.join();
    for (auto& receiver : statusReceivers_) receiver->close();
    statusReceivers_.clear();
    mapSender_.reset();
    recorder_.reset();
    std::lock_guard<std::mutex> lock(linkMutex_);
    links_.clear();
}

// 0 before start or after stop.
std::uint16_t Observer::linkPort() const { return linkServer_ ? linkServer_->localPort() : 0; }

std::uint16_t Observer::statusPort(int robot) const {
    // 0 for a robot out of range, including before start when there are no receivers.
    if (robot < 0 || robot >= static_cast<int>(statusReceivers_.size())) return 0;
    return statusReceivers_[robot]->localPort();
}

void Observer::linkUp(std::uint64_t link, const Endpoint& peer) {
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        links_[link] = peer;
    }
    log_("link: " + endpointText(peer) + " connected");
}

void Observer::linkDown(std::uint64_t link) { log_("link: " + forget(link) + " lost"); }

void Observer::announced(std::uint64_t link, const Announcement& announcement) {
    Endpoint peer;
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        // at() throws for an unknown link; ServedLink reports linkUp before any read handler can
        // deliver an announcement.
        peer = links_.at(link);
    }
    const std::string robot = "robot " + std::to_string(announcement.robot) + ": ";
    const std::string availability =
        announcement.available ? "available" : "taken by a terminal";
    // Without a world, as in replay, every robot counts as known.
    bool known = true;
    if (world_) {
        std::lock_guard<std::mutex> lock(worldMutex_);
        known = world_->hasRobot(announcement.robot);
    }
    // Maps go to the peer's own address on the port it announced, not to its TCP port.
    mapSender_->setDestination(link, velk::net::udp::Endpoint(peer.address(), announcement.mapPort));
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        // Wakes replay, which waits for the first announcement before playing.
        deviceAnnounced_ = true;
    }
    clockWake_.notify_all();
    log_(robot + availability + ", maps to port " + std::to_string(announcement.mapPort) +
         (peer.address().is_loopback() ? "" : " at " + peer.address().to_string()) +
         (known ? "" : " (not in the scenario)"));
}

void Observer::dropped(std::uint64_t link, const std::string& why) {
    log_("link: " + forget(link) + " dropped: " + why);
}

// Removes the link from the sender first so no further map goes to it; returns the peer's
// address:port for the log, or "link N" when no peer was recorded.
std::string Observer::forget(std::uint64_t link) {
    mapSender_->removeLink(link);
    std::lock_guard<std::mutex> lock(linkMutex_);
    const auto found = links_.find(link);
    if (found == links_.end()) return "link " + std::to_string(link);
    const std::string name = endpointText(found->second);
    links_.erase(found);
    return name;
}

void Observer::velocityReceived(int robot, const Velocity& velocity) {
    if (!world_) return;  // a replay moves nothing
    bool firstUnknown = false;
    {
        std::lock_guard<std::mutex> lock(worldMutex_);
        // Each unknown robot is logged once: insert's second is true only the first time its id is
        // added.
        if (!world_->setVelocity(robot, velocity)) firstUnknown = unknownRobots_.insert(robot).second;
    }
    if (firstUnknown)
        log_("status " + std::to_string(robot) + ": no robot " + std::to_string(robot) +
             " in the scenario; its status is ignored");
}

bool Observer::waitUntil(std::chrono::steady_clock::time_point when) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    // Returns true when stopped, false when the deadline passed without a stop.
    return clockWake_.wait_until(lock, when, [this] { return stopping_; });
}

void Observer::publish(const std::string& document) {
    // The terminator is added for the wire only; the recorder gets the bare document.
    const std::size_t devices = mapSender_->send(document + velk::net::MessageTerminator);
    // Maps that reached no device are no part of the session: a recording starts with the
    // first map a device got, so that its replay gives a device the maps it got live.
    if (!recorder_ || devices == 0) return;
    // Times are milliseconds since start, so a replay reproduces the gaps between maps.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - startedAt_);
    try {
        recorder_->write(elapsed.count(), document);
    } catch (const RecordingError& error) {
        log_(std::string("record: ") + error.what() + "; recording stopped");
        // A write failure ends recording for the rest of the run but not publishing.
        recorder_.reset();
    }
}

void Observer::simulate() {
    // E.g. rate 20 gives 0.05 s, both the tick period and the step the world integrates by below.
    const double seconds = 1.0 / options_.rate;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
    // Ticks are scheduled by adding the period to an absolute time, so time spent sending does not
    // push later ticks back.
    auto next = startedAt_;
    for (;;) {
        World::MapPtr map;
        {
            std::lock_guard<std::mutex> lock(worldMutex_);
            map = world_->snapshot(&noise_);
        }
        // Printed outside the world lock: status datagrams need not wait for it.
        publish(velk::net::printMessage(*velk::vandrel::math::geometry2d::toXml(*map)));
        next += period;
        // Behind by more than a tick (a stalled machine): carry on from now, without a burst
        // of maps to catch up.
        const auto now = std::chrono::steady_clock::now();
        // With a 50 ms period, next at 1000 and now at 1120: 1050 < 1120, so next becomes now and
        // one map goes out at once instead of several catching up.
        if (next + period < now) next = now;
        // A stop during the wait ends the thread before the world steps.
        if (waitUntil(next)) return;
        std::lock_guard<std::mutex> lock(worldMutex_);
        // Stepping after the send means the first map shows the scenario's starting poses.
        world_->step(seconds);
    }
}

void Observer::replay() {
    // A recording begins with the first map a device received; its replay begins when a
    // device can receive it, so the device gets every map, however late it links.
    {
        std::unique_lock<std::mutex> lock(stopMutex_);
        clockWake_.wait(lock, [this] { return stopping_ || deviceAnnounced_; });
        if (stopping_) return;
    }
    log_("replay: a device announced itself; playing " + std::to_string(recording_.size()) +
         " maps");
    const auto begun = std::chrono::steady_clock::now();
    // Times are taken relative to the first entry, so the first map goes out at once; an empty
    // recording just logs that it finished.
    const std::int64_t first = recording_.empty() ? 0 : recording_.front().milliseconds;
    for (const auto& entry : recording_) {
        // Each entry waits for its offset from the replay start, e.g. entries at 5000 and 5200 ms
        // go out at once and 200 ms later; a slow publish shortens later waits rather than
        // delaying them.
        if (waitUntil(begun + std::chrono::milliseconds(entry.milliseconds - first))) return;
        publish(entry.document);
    }
    log_("replay: finished after " + std::to_string(recording_.size()) + " maps");
}

}  // namespace tavrin::observer
