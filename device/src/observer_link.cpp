// The device's link to the observer: connecting and disconnecting, and the link events.

#include "tavrin_forum.h"
#include "velk/core/exception.h"
#include "velk/core/time.h"
#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/tcp_int_session.h"
#include "velk/net/tcp/tcp_session.h"
#include "velk/net/udp/updater.h"

namespace {
using Clock = std::chrono::steady_clock;
// How long a failed connect waits before the host hears that the device is disconnected.
constexpr unsigned long ConnectFailedDelayMs = 100;
// A link that breaks within this time of coming up did not really come back: an observer
// that accepts and drops every connection must not keep the reconnect wait from ending.
constexpr std::chrono::seconds BriefLink{1};
}  // namespace

void TavrinForum::connectDevice() {
    readRobotConfiguration();
    setLinkReady(false);
    std::unique_lock<std::mutex> setup(linkSetupMutex_);
    // The client knows its address from construction: a new one per connect, on the same
    // session. A previous one is closed first.
    observerClient_.reset();
    observerClient_ = std::make_unique<velk::net::tcp::ClientImpl>(
        readConfigVariable("ZezovizorIP").toString(),
        readConfigVariable("ZezovizorCommandPort").toUInt16(), observerSession_);
    // Only a link that cannot be made is the user's to hear about; anything else that
    // fails (a name that does not resolve, a port in use) goes to the host, and nothing
    // half-built stays behind. Until the servers are open the link is not ready, so the
    // client's own link-up event announces nothing; once they are, a link-up event of our
    // own follows, and whichever of the two comes second finds the link announced.
    try {
        try {
            observerClient_->connect();
        } catch (const velk::core::Exception& e) {
            logMessage("Could not connect to observerd: " + observerAddress() + ": " + e.what());
            observerClient_.reset();
            setLinkFlags(false, false);
            setup.unlock();
            events_.postEvent(ConnectFailedEvent, Variant());
            return;
        }
        openServers();
    } catch (...) {
        closeServers();
        observerClient_.reset();
        setLinkFlags(false, false);
        throw;
    }
    setLinkReady(true);
    setup.unlock();
    events_.postState(velk::net::tcp::LinkStateChannel, LinkUpEvent, Variant());
}

void TavrinForum::setLinkReady(bool ready) {
    std::lock_guard<std::mutex> lock(linkMutex_);
    linkReady_ = ready;
    // A new connect, or a disconnect, begins any later reconnect wait afresh.
    reconnectDeadline_.reset();
}

void TavrinForum::readRobotConfiguration() {
    const std::int32_t robotId = readConfigVariable("RobotId").toInt();
    robotId_ = robotId;
    velk::navigation::Pose garagePose;
    if (robotId >= 0 && robotId <= 2)
        garagePose = readConfigVariable("GaragePose" + std::to_string(robotId))
                         .value<velk::navigation::Pose>();
    std::lock_guard<std::mutex> lock(posesMutex_);
    garagePose_ = garagePose;
    garagePoseChanged_ = true;
}

std::string TavrinForum::observerAddress() const {
    return readConfigVariable("ZezovizorIP").toString() + ":" +
           readConfigVariable("ZezovizorCommandPort").toString();
}

void TavrinForum::openServers() {
    // The servers of an earlier connection go first: the new ones open the same ports.
    closeServers();
    {
        auto updater = std::make_unique<velk::net::udp::Updater>(
            readConfigVariable("UpdaterServerPort").toUInt16(),
            static_cast<velk::net::udp::MapSource&>(*this),
            readConfigVariable("StatusReceiverIP").toString(),
            readConfigVariable("StatusReceiverPort").toUInt16(),
            std::chrono::milliseconds(readConfigVariable("MapWaitTime").toUInt16()));
        updater->start();
        std::lock_guard<std::mutex> lock(updaterMutex_);
        updater_ = std::move(updater);
    }
    commandServer_ = makeCommandServer();
    commandServer_->open();
}

std::unique_ptr<velk::net::tcp::ServerMTImpl> TavrinForum::makeCommandServer() {
    // One terminal is served at a time; a lost one may take its session over again
    // within 4 s.
    constexpr std::uint32_t TakeoverWaitSeconds = 4;
    constexpr std::uint32_t Workers = 1;
    return std::make_unique<velk::net::tcp::ServerMTImpl>(
        readConfigVariable("CommandPort").toUInt16(), TakeoverWaitSeconds, Workers,
        commandSessionPrototype_);
}

void TavrinForum::closeServers() {
    if (commandServer_) {
        commandServer_->close();
        commandServer_.reset();
    }
    std::unique_ptr<velk::net::udp::Updater> updater;
    {
        std::lock_guard<std::mutex> lock(updaterMutex_);
        updater = std::move(updater_);
    }
    // Stopped outside the mutex: the status text of a cycle must not wait for the join.
    if (updater) updater->stop();
}

void TavrinForum::disconnectDevice() {
    setLinkReady(false);
    {
        std::lock_guard<std::mutex> lock(disconnectMutex_);
        disconnecting_ = true;
    }
    {
        // The wait is stopped under the setup mutex: a loss being handled cannot start it
        // again behind this disconnect.
        std::lock_guard<std::mutex> setup(linkSetupMutex_);
        reconnectWait_.stop();
        closeServers();
        // Destroying the client closes it and releases its I/O service as well.
        observerClient_.reset();
    }
    {
        std::lock_guard<std::mutex> lock(availabilityMutex_);
        available_ = true;
    }
    logMessage("Disconnected from observerd");
    setLinkFlags(false, false);
    disconnected();
    {
        std::lock_guard<std::mutex> lock(disconnectMutex_);
        disconnecting_ = false;
    }
    {
        velk::core::ScopedLock lock(*this);
        currentTask_.reset();
    }
    clearMapDebug();
}

void TavrinForum::setLinkFlags(bool deviceConnected, bool observerConnected) {
    std::lock_guard<std::mutex> lock(linkMutex_);
    deviceConnected_ = deviceConnected;
    observerConnected_ = observerConnected;
    linkFlagsChanged_ = true;
}

std::uint16_t TavrinForum::mapPort() const {
    std::lock_guard<std::mutex> lock(updaterMutex_);
    return updater_ ? updater_->mapServerPort() : 0;
}

void TavrinForum::linkUp() {
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        // Nothing to announce for a connect still opening its servers or abandoned, a
        // disconnected device, or a link announced already.
        if (!linkReady_ || observerConnected_) return;
        deviceConnected_ = true;
        observerConnected_ = true;
        linkFlagsChanged_ = true;
        linkUpSince_ = Clock::now();
    }
    reconnectWait_.stop();
    logMessage("Connected to observerd: " + observerAddress());
    connected();
    sendRobotStatus(robotFree());
    // A link that broke before the servers were open reported its loss while nothing was
    // announced yet: the host learns of it now, and the wait for the link begins.
    if (!observerSession_->isConnected()) linkLost();
}

bool TavrinForum::robotFree() {
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        if (terminalConnected_) return false;
    }
    return isAvailable();
}

void TavrinForum::linkLost() {
    const auto now = Clock::now();
    std::optional<Clock::time_point> carriedDeadline;
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        // A loss reported after the device disconnected, by its own disconnect or a failed
        // connect, or one handled already, is no news.
        if (!deviceConnected_ || !observerConnected_) return;
        observerConnected_ = false;
        linkFlagsChanged_ = true;
        // The wait a brief link interrupted goes on to its deadline; after a link that
        // held, a new wait begins.
        if (now - linkUpSince_ >= BriefLink) reconnectDeadline_.reset();
        carriedDeadline = reconnectDeadline_;
    }
    {
        std::lock_guard<std::mutex> lock(disconnectMutex_);
        if (disconnecting_) return;
    }
    const int timeoutSeconds = readConfigVariable("ZezovizorReconnectTimeout").toInt();
    if (timeoutSeconds > 0) {
        const auto deadline = carriedDeadline.value_or(now + std::chrono::seconds(timeoutSeconds));
        {
            std::lock_guard<std::mutex> lock(linkMutex_);
            reconnectDeadline_ = deadline;
        }
        reconnectWait_.setDeadline(deadline);
        reconnectWait_.start();
    }
    logMessage("Lost connection to observerd! Waiting for reconnect.");
}

void TavrinForum::reconnectWaitOver() {
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        // The link came back just as the wait ran out, or the device disconnected anyway.
        if (!deviceConnected_ || observerConnected_) return;
    }
    disconnectDevice();
}

void TavrinForum::connectFailed() {
    velk::core::msleep(ConnectFailedDelayMs);
    disconnected();
}
