/*
 * Maps each link id to the UDP endpoint its device announced and keeps the multi-destination
 * sender's endpoints in step with that table, one entry per distinct endpoint. Every public method
 * takes the one mutex, so table changes, rebuilds and sends never overlap. send passes a datagram
 * to sender_.sendToAll, logs an endpoint only when it starts or stops failing, and returns how
 * many distinct endpoints are held.
 */
#include "tavrin/observer/map_sender.h"

namespace tavrin::observer {

namespace {
std::string text(const velk::net::udp::Endpoint& endpoint) {
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}
}  // namespace

MapSender::MapSender(OnLog onLog) : onLog_(std::move(onLog)) {}

void MapSender::setDestination(std::uint64_t link, const velk::net::udp::Endpoint& destination) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Overwrites a link's earlier endpoint, so a second announcement on one link moves its maps
    // rather than adding a destination.
    byLink_[link] = destination;
    rebuild();
}

void MapSender::removeLink(std::uint64_t link) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown link leaves the sender untouched.
    if (byLink_.erase(link) != 0) rebuild();
}

std::size_t MapSender::destinations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts links, not distinct endpoints: two links naming one endpoint count twice here but
    // once in send's result.
    return byLink_.size();
}

// The sender keeps each endpoint once, so two links of one device (a relink noticed late)
// still get one map per frame; an endpoint stays while any link still names it.
void MapSender::rebuild() {
    std::set<velk::net::udp::Endpoint> wanted;
    for (const auto& [link, endpoint] : byLink_) wanted.insert(endpoint);
    for (const auto& endpoint : known_)
        if (!wanted.count(endpoint)) sender_.removeDestination(endpoint);
    for (const auto& endpoint : wanted) sender_.addDestination(endpoint);
    // Drops the failure state of endpoints no link names any more, so an endpoint that comes back
    // later reports its first failure again.
    for (auto it = failing_.begin(); it != failing_.end();)
        it = wanted.count(*it) ? std::next(it) : failing_.erase(it);
    known_ = std::move(wanted);
}

std::size_t MapSender::send(const std::string& datagram) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::set<velk::net::udp::Endpoint> failedNow;
    for (const auto& failure : sender_.sendToAll(datagram.data(), datagram.size())) {
        failedNow.insert(failure.destination);
        // Logs only endpoints that were not already failing on the previous send, so a dead
        // destination gives one line rather than one per frame.
        if (!failing_.count(failure.destination))
            onLog_("maps: cannot send to " + text(failure.destination) + ": " +
                   failure.error.message());
    }
    // An endpoint that failed last time but not now has recovered.
    for (const auto& endpoint : failing_)
        if (!failedNow.count(endpoint)) onLog_("maps: sending to " + text(endpoint) + " again");
    failing_ = std::move(failedNow);
    // Distinct endpoints, including any that failed this time; publish treats zero as no device
    // reached.
    return known_.size();
}

}  // namespace tavrin::observer
