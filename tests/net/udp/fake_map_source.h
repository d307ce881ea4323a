#pragma once
// The device as the Updater sees it: a map state the test sets directly, and an inbox of the
// maps handed over by the map server.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "velk/net/udp/map_source.h"

class FakeMapSource : public velk::net::udp::MapSource {
  public:
    using MapPtr = velk::vandrel::math::geometry2d::MapPtr;

    void set(Snapshot state) {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = std::move(state);
    }
    Snapshot snapshot() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_;
    }
    void handOverMap(const MapPtr& map) override {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(map);
        changed_.notify_all();
    }

    // The maps handed over, once there are at least `count`; fewer after `timeout`.
    std::vector<MapPtr> waitForMaps(std::size_t count,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
        return received_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Snapshot state_;
    std::vector<MapPtr> received_;
};
