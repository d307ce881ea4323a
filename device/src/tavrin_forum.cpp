#include "tavrin_forum.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/tcp_int_session.h"
#include "velk/net/tcp/tcp_session.h"
#include "velk/net/udp/updater.h"
#include "velk/vandrel/map/object_readers.h"

using velk::vandrel::math::geometry2d::MapPtr;

TavrinForum::TavrinForum(plugin::simulation::DeviceDelegate& delegate,
                         plugin::simulation::Device* parent)
    : plugin::simulation::Device(delegate, parent),
      commandSessionPrototype_(boost::make_shared<velk::net::tcp::TCPSession>(
          static_cast<velk::net::tcp::TerminalSessionOwner&>(*this))),
      observerSession_(boost::make_shared<velk::net::tcp::TCPIntSession>(
          static_cast<velk::net::tcp::IntSessionOwner&>(*this))) {
    velk::vandrel::map::registerObjectReaders();
    using boost::placeholders::_1;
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
    TavrinForum::disconnectDevice();
}

void TavrinForum::start() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        running_ = true;
    }
    // The first cycle of a run publishes every group, changed or not.
    {
        std::lock_guard<std::mutex> lock(posesMutex_);
        garagePoseChanged_ = true;
    }
    std::lock_guard<std::mutex> lock(linkMutex_);
    linkFlagsChanged_ = true;
}

void TavrinForum::stop() {
    std::lock_guard<std::mutex> lock(runMutex_);
    running_ = false;
}

void TavrinForum::publishInputs() {
    publishLinkFlags();
    publishGaragePose();
}

void TavrinForum::processOutputs() {}

void TavrinForum::publishLinkFlags() {
    bool observerConnected = false;
    bool terminalConnected = false;
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        if (!linkFlagsChanged_) return;
        linkFlagsChanged_ = false;
        observerConnected = observerConnected_;
        terminalConnected = terminalConnected_;
    }
    writeInput("connected", Variant(observerConnected));
    writeInput("terminal_connected", Variant(terminalConnected));
}

void TavrinForum::publishGaragePose() {
    velk::navigation::Pose pose;
    {
        std::lock_guard<std::mutex> lock(posesMutex_);
        if (!garagePoseChanged_) return;
        garagePoseChanged_ = false;
        pose = garagePose_;
    }
    writeInput("garagepose", Variant(pose));
}

TavrinForum::Variant TavrinForum::directExec(const Variant& command, const Variant& value) {
    switch (command.holds<int>() ? command.value<int>() : 0) {
        case 0:
            return Variant(mapDebug_.load());
        case 1:
            mapDebug_ = value.toBool();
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
    postMessage(plugin::plugin::LogMessageRole, Variant(text));
}

TavrinForum::Snapshot TavrinForum::snapshot() {
    velk::core::ScopedLock lock(*this);
    return Snapshot{currentMap_, {}, {}};
}

void TavrinForum::handOverMap(const MapPtr& map) {
    {
        std::lock_guard<std::mutex> lock(mapMutex_);
        pendingMap_ = map;
    }
    mapArrived_.notify_one();
}
