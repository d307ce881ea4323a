#include "tavrin_forum.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/tcp_int_session.h"
#include "velk/net/tcp/tcp_session.h"
#include "velk/net/udp/updater.h"
#include "velk/vandrel/map/object_readers.h"

namespace {
// The data role of text for the device's message log.
constexpr plugin::plugin::DataRole LogMessageRole = 1000;
}  // namespace

TavrinForum::TavrinForum(plugin::simulation::DeviceDelegate& delegate,
                         plugin::simulation::Device* parent)
    : plugin::simulation::Device(delegate, parent),
      commandSessionPrototype_(boost::make_shared<velk::net::tcp::TCPSession>(
          static_cast<velk::net::tcp::TerminalSessionOwner&>(*this))),
      observerSession_(boost::make_shared<velk::net::tcp::TCPIntSession>(
          static_cast<velk::net::tcp::IntSessionOwner&>(*this))) {
    velk::vandrel::map::registerObjectReaders();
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
    reconnectWait_.stop();
    events_.stop();
    // A device that holds no link has nothing to close, and a host tearing it down has no
    // use for hearing that it is disconnected once more.
    bool linked = false;
    {
        std::lock_guard<std::mutex> setup(linkSetupMutex_);
        linked = observerClient_ || commandServer_;
    }
    if (linked) TavrinForum::disconnectDevice();
}

void TavrinForum::start() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        running_ = true;
    }
    mapUpdater_.start();
    // The first cycles of a run publish every group, changed or not, and the five command
    // inputs false.
    {
        std::lock_guard<std::mutex> lock(ballMutex_);
        ballChanged_ = true;
    }
    {
        std::lock_guard<std::mutex> lock(turnedPartMutex_);
        turnedPartChanged_ = true;
    }
    {
        std::lock_guard<std::mutex> lock(posesMutex_);
        terminalPosesChanged_ = true;
        garagePoseChanged_ = true;
    }
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        linkFlagsChanged_ = true;
    }
    commandPulse_.restart();
    odometry_.restartCorrectionTimer();
}

void TavrinForum::stop() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        running_ = false;
    }
    mapUpdater_.stop();
    clearMapDebug();
}

void TavrinForum::publishInputs() {
    publishLinkFlags();
    publishOdometry();
    publishBall();
    publishWorkspace();
    publishPath();
    publishCommandPulse();
    publishTurnedPart();
    publishTerminalPoses();
    publishGaragePose();
}

void TavrinForum::processOutputs() {
    sendStatusText();
    applyOdometry();
    searchBall();
    selectTask();
    dropTerminals();
}

TavrinForum::Variant TavrinForum::directExec(const Variant& command, const Variant& value) {
    switch (command.holds<int>() ? command.value<int>() : 0) {
        case 0:
            return Variant(mapDebug_.load());
        case 1:
            if (mapDebug_.exchange(value.toBool()) && !value.toBool()) clearMapDebug();
            return Variant();
        case 2:
            return Variant(poseDebug_.load());
        case 3:
            poseDebug_ = value.toBool();
            return Variant();
        default:
            return Variant();
    }
}

bool TavrinForum::isConnected() {
    std::lock_guard<std::mutex> lock(linkMutex_);
    return deviceConnected_;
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

TavrinForum::MapPtr TavrinForum::currentMap() {
    velk::core::ScopedLock lock(*this);
    return currentMap_;
}
