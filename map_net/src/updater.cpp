/*
 * Runs the device's map exchange. The constructor opens the map server, whose callback hands
 * received maps to the device, and resolves the status destination. Each cycle of run() sends the
 * map, then the status, then pauses one period; stop() wakes the pause and joins the thread.
 */
#include "velk/net/udp/updater.h"

#include <tinyxml.h>

#include <algorithm>
#include <exception>
#include <sstream>

#include "velk/core/log.h"
#include "velk/net/xml_framer.h"

namespace velk::net::udp {

namespace {
// A period of 0 would send as fast as the thread can turn.
constexpr std::chrono::milliseconds ShortestPeriod{1};
}  // namespace

Updater::Updater(std::uint16_t mapServerPort, MapSource& device, const std::string& statusHost,
                 std::uint16_t statusPort, std::chrono::milliseconds period)
    : device_(device),
      mapServer_(
          mapServerPort,
          [&device](const vandrel::math::geometry2d::MapPtr& map) { device.handOverMap(map); }),
      period_(std::max(period, ShortestPeriod)) {
    // If open or resolve throws, the constructor fails and the members built so far are destroyed.
    mapServer_.open();
    statusSender_.addDestination(DatagramSender::resolve(statusHost, statusPort));
}

// The members then close the map server and the senders.
Updater::~Updater() {
    // Stopping first ends the thread before the members it sends through are destroyed.
    stop();
}

void Updater::addMapDestination(const std::string& host, std::uint16_t port) {
    // Resolved before the lock is taken, so a slow lookup holds up no send.
    const Endpoint destination = DatagramSender::resolve(host, port);
    std::lock_guard<std::mutex> lock(mapMutex_);
    mapSender_.addDestination(destination);
}

void Updater::removeMapDestination(const std::string& host, std::uint16_t port) {
    const Endpoint destination = DatagramSender::resolve(host, port);
    std::lock_guard<std::mutex> lock(mapMutex_);
    mapSender_.removeDestination(destination);
}

void Updater::setStatusText(const std::string& text) {
    std::lock_guard<std::mutex> lock(statusMutex_);
    statusText_ = text;
}

void Updater::stop() {
    {
        std::lock_guard<std::mutex> lock(pauseMutex_);
        stopping_ = true;
    }
    // The flag is set under the lock before notifying, so a pause that checks it afterwards cannot
    // miss the wake.
    wake_.notify_all();
    Thread::stop();
    std::lock_guard<std::mutex> lock(pauseMutex_);
    stopping_ = false;  // a later start() pauses again
}

void Updater::run() {
    // A do-while: the first cycle sends at once, before any pause.
    do {
        // Each part on its own: a map that cannot be built or sent does not cost the status.
        try {
            sendMap();
        } catch (const std::exception& e) {
            core::Log::singleton() << "updater: map not sent: " << e.what() << '\n';
        }
        try {
            sendStatus();
        } catch (const std::exception& e) {
            core::Log::singleton() << "updater: status not sent: " << e.what() << '\n';
        }
    } while (pause());
}

void Updater::sendMap() {
    // The snapshot and the XML are built without mapMutex_, which is taken only for the send.
    const MapSource::Snapshot state = device_.snapshot();
    if (!state.map) return;
    const auto element =
        vandrel::math::geometry2d::toXml(*state.map, state.task.get(), state.robot);
    const std::string message = frameMessage(*element);
    std::lock_guard<std::mutex> lock(mapMutex_);
    report(mapSender_.sendToAll(message.data(), message.size()));
}

void Updater::sendStatus() {
    std::lock_guard<std::mutex> lock(statusMutex_);
    if (statusText_.empty()) return;
    report(statusSender_.sendToAll(statusText_.data(), statusText_.size()));
}

void Updater::report(const std::vector<DatagramSender::Failure>& failures) {
    for (const auto& failure : failures) {
        std::ostringstream line;
        line << "updater: send_to " << failure.destination << " failed: " << failure.error.message()
             << '\n';
        // Each line is assembled first and handed to the log in one insertion.
        core::Log::singleton() << line.str();
    }
}

bool Updater::pause() {
    std::unique_lock<std::mutex> lock(pauseMutex_);
    // wait_for returns true once stopping_ is true, so pause() returns false and the loop ends; a
    // timeout makes it return true.
    return !wake_.wait_for(lock, period_, [this] { return stopping_; });
}

}  // namespace velk::net::udp
