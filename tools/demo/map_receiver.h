#pragma once
// Receives the maps the device sends to its terminal, as a terminal's map listener does,
// and keeps the position the device fused for its own robot from each, and the kinds of
// task the maps carried.
//
// Threads: constructed and destroyed on the demo's main thread; a thread of its own
// receives, waking at least every 200 ms to see whether it should end. The positions are
// read under the receiver's mutex.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "velk/math/vector.h"

namespace tavrin::demo {

class MapReceiver {
  public:
    // Listens on 127.0.0.1:`port` for maps holding robot `robotId`; throws when the port
    // cannot be bound.
    MapReceiver(std::uint16_t port, int robotId);
    ~MapReceiver();
    MapReceiver(const MapReceiver&) = delete;
    MapReceiver& operator=(const MapReceiver&) = delete;

    std::vector<velk::math::Vector2f> positions() const;
    // The task kinds seen, in the order of a job ("Idle", "LeaveGarage", "DrivePath",
    // "DriveHome"), any other kind after them by name: the same run reads the same however
    // the maps interleaved.
    std::vector<std::string> tasks() const;
    std::size_t maps() const { return maps_; }

  private:
    void receive();
    void noteTask(const std::string& text);

    int socket_ = -1;
    const int robotId_;
    std::atomic<bool> running_{true};
    std::atomic<std::size_t> maps_{0};
    mutable std::mutex mutex_;
    std::vector<velk::math::Vector2f> positions_;
    std::set<std::string> tasks_;
    std::thread thread_;
};

}  // namespace tavrin::demo
