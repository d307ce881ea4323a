/*
 * Carries out the host's operations by handing them to the device's parts. The constructor wires
 * the map, terminal and observer parts to the device and its shared members. It then registers the
 * four link events and starts the queue. Each host cycle writes inputs in publishInputs() and acts
 * on outputs in processOutputs(). start() and stop() bound the run in which maps are adopted, and
 * teardown follows a fixed order so that no thread calls into a closed part.
 */
#include "tavrin_forum.h"

#include <boost/bind/bind.hpp>

#include "tavrin/vocabulary/device_variables.h"
#include "velk/vandrel/map/object_readers.h"

namespace vocabulary = tavrin::vocabulary;

namespace {
// The data role of text for the device's message log.
constexpr plugin::plugin::DataRole LogMessageRole = 1000;
}  // namespace

// The parts keep references to the device and to members declared before them (odometry_,
// robotId_, debug_, linkState_), which are therefore built first.
TavrinForum::TavrinForum(plugin::simulation::DeviceDelegate& delegate,
                         plugin::simulation::Device* parent)
    : plugin::simulation::Device(delegate, parent),
      map_({*this, *this, odometry_, robotId_, debug_}),
      terminal_({*this, odometry_, linkState_, observer_,
                 [this](const std::string& text) { logMessage(text); }}),
      observer_({*this, *this, *this, *this, linkState_,
                 [this](const std::string& text) { logMessage(text); }},
                ReconnectWaitOverEvent, ConnectFailedEvent) {
    velk::vandrel::map::registerObjectReaders();
    // Every handler is registered before events_.start(), so the queue's thread never sees an
    // event without one.
    events_.registerEvent(LinkUpEvent, boost::bind(&TavrinForum::linkUp, this));
    events_.registerEvent(LinkLostEvent, boost::bind(&TavrinForum::linkLost, this));
    events_.registerEvent(ReconnectWaitOverEvent,
                          boost::bind(&TavrinForum::reconnectWaitOver, this));
    events_.registerEvent(ConnectFailedEvent, boost::bind(&TavrinForum::connectFailed, this));
    events_.start();
}

TavrinForum::~TavrinForum() {
    // The threads that call back into the device end first; an event still pending may
    // disconnect, which the final disconnect below then repeats harmlessly.
    TavrinForum::stop();
    // The reconnect wait posts to events_, so it is stopped before the queue.
    observer_.stopReconnectWait();
    events_.stop();
    // A device that holds no link has nothing to close, and a host tearing it down has no
    // use for hearing that it is disconnected once more.
    if (observer_.isOpen()) TavrinForum::disconnectDevice();
}

void TavrinForum::connectDevice() {
    // Reads the configuration before connecting, so robotId_ is set by the time the observer
    // session announces the robot.
    readRobotConfiguration();
    observer_.connect();
}

void TavrinForum::readRobotConfiguration() {
    const std::int32_t robotId = readConfigVariable(vocabulary::config::RobotId).toInt();
    robotId_ = robotId;
    Pose garagePose;
    // Only ids 0 to 2 have a configured garage pose. Any other id, the initial -1 included,
    // publishes a default Pose.
    if (robotId >= 0 && robotId <= 2)
        garagePose = readConfigVariable(vocabulary::config::garagePose(robotId)).value<Pose>();
    // set() marks the group changed, so the next publishInputs() writes the pose.
    garagePose_.set(garagePose);
}

void TavrinForum::disconnectDevice() {
    // Clears the ready flag first, so a link-up handled during the teardown no longer counts.
    linkState_.setReady(false);
    {
        std::lock_guard<std::mutex> lock(disconnectMutex_);
        // disconnecting_ stays true from before the close until after disconnected() has told the
        // host.
        disconnecting_ = true;
    }
    observer_.close();
    terminal_.makeAvailable();
    logMessage("Disconnected from observerd");
    linkState_.setConnected(false, false);
    disconnected();
    {
        std::lock_guard<std::mutex> lock(disconnectMutex_);
        disconnecting_ = false;
    }
    {
        // The task is cleared under the device lock because snapshot() hands it to the updater
        // under that same lock.
        velk::core::ScopedLock lock(*this);
        currentTask_.reset();
    }
    map_.clearMapDebug();
}

void TavrinForum::start() {
    // The first cycles of a run publish every group, changed or not, and the five command
    // inputs false.
    map_.startAdopting();
    terminal_.restart();
    // Marked changed so that the run's first publishInputs() writes the garage pose and link flags
    // even if they did not change.
    garagePose_.markChanged();
    linkState_.markChanged();
    odometry_.restartCorrectionTimer();
}

void TavrinForum::stop() {
    map_.stopAdopting();
}

void TavrinForum::publishInputs() {
    linkState_.publish(*this);
    publishOdometry();
    map_.publishBall();
    map_.publishWorkspace();
    terminal_.publishPath(map_.workspace());
    terminal_.publishCommandPulse();
    map_.publishTurnedPart();
    terminal_.publishTerminalPoses();
    publishGaragePose();
}

void TavrinForum::processOutputs() {
    sendStatusText();
    applyOdometry();
    map_.searchBallIfAsked();
    selectTask();
    terminal_.dropTerminalsIfAsked();
}

void TavrinForum::publishGaragePose() {
    // Writes only when the pose was set since the last cycle or marked by start().
    if (const auto pose = garagePose_.takeIfChanged())
        writeInput(vocabulary::input::GaragePose, Variant(*pose));
}

TavrinForum::Variant TavrinForum::directExec(const Variant& command, const Variant& value) {
    // A command that is not an int counts as 0, so such a request reads the map debug switch.
    switch (command.holds<int>() ? command.value<int>() : 0) {
        case 0:
            return Variant(debug_.map.load());
        case 1:
            // exchange() returns the old value, so the map debug outputs are cleared only when the
            // switch goes from true to false. Setting false while it is already false clears
            // nothing.
            if (debug_.map.exchange(value.toBool()) && !value.toBool()) map_.clearMapDebug();
            return Variant();
        case 2:
            return Variant(debug_.pose.load());
        case 3:
            debug_.pose = value.toBool();
            return Variant();
        default:
            return Variant();
    }
}

bool TavrinForum::isConnected() {
    return linkState_.deviceConnected();
}

void TavrinForum::lock() {
    deviceLock_.lock();
}

void TavrinForum::unlock() {
    deviceLock_.unlock();
}

void TavrinForum::logMessage(const std::string& text) {
    postMessage(LogMessageRole, Variant(text));
}

TavrinForum::Snapshot TavrinForum::snapshot() {
    velk::core::ScopedLock lock(*this);
    // All three are read under one hold of the device lock, so the updater gets a map, task and
    // robot that belong together.
    return Snapshot{map_.currentLocked(), currentTask_, map_.ownRobotLocked()};
}
