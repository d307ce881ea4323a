#include "observer_link.h"

#include <boost/make_shared.hpp>

#include "tavrin/vocabulary/device_variables.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/tcp_int_session.h"
#include "velk/net/tcp/tcp_session.h"
#include "velk/net/udp/updater.h"

namespace tavrin::device {

namespace config = tavrin::vocabulary::config;
using velk::core::variant::Variant;

ObserverLink::ObserverLink(Owner owner, int reconnectWaitOverEvent, int connectFailedEvent)
    : owner_(std::move(owner)),
      commandSessionPrototype_(
          boost::make_shared<velk::net::tcp::TCPSession>(owner_.terminalSessions)),
      observerSession_(boost::make_shared<velk::net::tcp::TCPIntSession>(owner_.observerSessions)),
      connectFailedEvent_(connectFailedEvent),
      reconnectWait_(owner_.observerSessions.eventQueue(), ReconnectWaitChannel,
                     reconnectWaitOverEvent) {}

ObserverLink::~ObserverLink() {
    close();
}

void ObserverLink::connect() {
    owner_.state.setReady(false);
    std::unique_lock<std::mutex> setup(setupMutex_);
    // The client knows its address from construction: a new one per connect, on the same
    // session. A previous one is closed first.
    observerClient_.reset();
    observerClient_ = std::make_unique<velk::net::tcp::ClientImpl>(
        owner_.variables.readConfigVariable(config::ZezovizorIP).toString(),
        owner_.variables.readConfigVariable(config::ZezovizorCommandPort).toUInt16(),
        observerSession_);
    // Only a link that cannot be made is the user's to hear about; anything else that
    // fails (a name that does not resolve, a port in use) goes to the host, and nothing
    // half-built stays behind. Until the servers are open the link is not ready, so the
    // client's own link-up event announces nothing; once they are, a link-up event of our
    // own follows, and whichever of the two comes second finds the link announced.
    try {
        try {
            observerClient_->connect();
        } catch (const velk::core::Exception& e) {
            owner_.log("Could not connect to observerd: " + observerAddress() + ": " + e.what());
            observerClient_.reset();
            owner_.state.setConnected(false, false);
            setup.unlock();
            owner_.observerSessions.eventQueue().postEvent(connectFailedEvent_, Variant());
            return;
        }
        openServers();
    } catch (...) {
        closeServers();
        observerClient_.reset();
        owner_.state.setConnected(false, false);
        throw;
    }
    owner_.state.setReady(true);
    setup.unlock();
    owner_.observerSessions.eventQueue().postState(velk::net::tcp::LinkStateChannel,
                                                   velk::net::tcp::LinkUpEvent, Variant());
}

void ObserverLink::close() {
    // The wait is stopped under the setup mutex: a loss being handled cannot start it
    // again behind this close.
    std::lock_guard<std::mutex> setup(setupMutex_);
    reconnectWait_.stop();
    closeServers();
    // Destroying the client closes it and releases its I/O service as well.
    observerClient_.reset();
}

bool ObserverLink::isOpen() {
    std::lock_guard<std::mutex> setup(setupMutex_);
    return observerClient_ || commandServer_;
}

std::string ObserverLink::observerAddress() const {
    return owner_.variables.readConfigVariable(config::ZezovizorIP).toString() + ":" +
           owner_.variables.readConfigVariable(config::ZezovizorCommandPort).toString();
}

bool ObserverLink::sessionConnected() const {
    return observerSession_->isConnected();
}

void ObserverLink::sendRobotStatus(bool available) {
    try {
        observerSession_->sendRobotStatus(available);
    } catch (const velk::core::Exception&) {
        // The observer hears again at the next link-up or terminal change.
    }
}

void ObserverLink::startReconnectWait(std::chrono::steady_clock::time_point deadline) {
    reconnectWait_.setDeadline(deadline);
    reconnectWait_.start();
}

void ObserverLink::stopReconnectWait() {
    reconnectWait_.stop();
}

void ObserverLink::openServers() {
    // The servers of an earlier connection go first: the new ones open the same ports.
    closeServers();
    {
        auto& variables = owner_.variables;
        auto updater = std::make_unique<velk::net::udp::Updater>(
            variables.readConfigVariable(config::UpdaterServerPort).toUInt16(), owner_.maps,
            variables.readConfigVariable(config::StatusReceiverIP).toString(),
            variables.readConfigVariable(config::StatusReceiverPort).toUInt16(),
            std::chrono::milliseconds(
                variables.readConfigVariable(config::MapWaitTime).toUInt16()));
        updater->start();
        std::lock_guard<std::mutex> lock(updaterMutex_);
        updater_ = std::move(updater);
    }
    commandServer_ = makeCommandServer();
    commandServer_->open();
}

std::unique_ptr<velk::net::tcp::ServerMTImpl> ObserverLink::makeCommandServer() {
    // One terminal is served at a time; a lost one may take its session over again
    // within 4 s.
    constexpr std::uint32_t TakeoverWaitSeconds = 4;
    constexpr std::uint32_t Workers = 1;
    return std::make_unique<velk::net::tcp::ServerMTImpl>(
        owner_.variables.readConfigVariable(config::CommandPort).toUInt16(), TakeoverWaitSeconds,
        Workers, commandSessionPrototype_);
}

void ObserverLink::closeServers() {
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

std::uint16_t ObserverLink::mapPort() const {
    std::lock_guard<std::mutex> lock(updaterMutex_);
    return updater_ ? updater_->mapServerPort() : 0;
}

void ObserverLink::sendStatusText(const std::function<std::string()>& makeText) {
    std::lock_guard<std::mutex> lock(updaterMutex_);
    if (updater_) updater_->setStatusText(makeText());
}

void ObserverLink::addTerminalMaps(const std::string& address) {
    std::lock_guard<std::mutex> lock(updaterMutex_);
    if (!updater_) return;
    const std::uint16_t port =
        owner_.variables.readConfigVariable(config::TerminalMapPort).toUInt16();
    updater_->addMapDestination(address, port);
    terminalMapPorts_.emplace(address, port);
}

void ObserverLink::removeTerminalMaps(const std::string& address) {
    std::lock_guard<std::mutex> lock(updaterMutex_);
    const auto added = terminalMapPorts_.find(address);
    if (added == terminalMapPorts_.end()) return;
    if (updater_) updater_->removeMapDestination(address, added->second);
    terminalMapPorts_.erase(added);
}

void ObserverLink::dropTerminals() {
    std::lock_guard<std::mutex> setup(setupMutex_);
    if (!commandServer_) return;
    commandServer_->close();
    commandServer_ = makeCommandServer();
    try {
        commandServer_->open();
    } catch (const velk::core::Exception& e) {
        // The cycle goes on; the user learns why terminals cannot connect any more.
        commandServer_.reset();
        owner_.log(e.what());
    }
}

}  // namespace tavrin::device
