// CPU the device costs while it idles: connected and started, no terminal, no host cycles,
// while the observer sends it a map 20 times a second and its updater runs every 100 ms
// ("MapWaitTime"). Beside it, the same process with the device disconnected and the maps
// going to a port nobody reads, so that the benchmark's own sender costs the same in both.
// Each reports cpu_percent: the process's user and system time over the wall time, in
// percent of one core.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "running_device.h"

namespace {

using Clock = std::chrono::steady_clock;
using boost::asio::ip::udp;

// Long enough that the updater's 100 ms period and the 50 ms map period average out.
constexpr std::chrono::seconds IdlePeriod{10};
constexpr std::chrono::milliseconds MapPeriod{50};  // 20 maps a second
constexpr int UpdaterPeriodMs = 100;

// Sends the typical map, with increasing ids from 1, to 127.0.0.1:`port` once per
// MapPeriod, on a schedule of its own so that a slow send does not drift the rate. The
// thread sleeps between maps; stopping wakes it at once.
class MapSender {
  public:
    explicit MapSender(std::uint16_t port)
        : target_(boost::asio::ip::address_v4::loopback(), port) {
        thread_ = std::thread([this] { run(); });
    }
    ~MapSender() { stop(); }
    // Stops sending and returns the number of maps sent; the first had id 1, the last
    // this number.
    int stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return sent_;
    }

  private:
    void run() {
        auto next = Clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            const int id = sent_ + 1;
            lock.unlock();
            socket_.send_to(boost::asio::buffer(bench::typicalMapMessage(id)), target_);
            lock.lock();
            sent_ = id;
            next += MapPeriod;
            wake_.wait_until(lock, next, [this] { return stopping_; });
        }
    }

    boost::asio::io_context io_;
    udp::socket socket_{io_, {boost::asio::ip::address_v4::loopback(), 0}};
    const udp::endpoint target_;
    std::mutex mutex_;  // guards stopping_ and sent_
    std::condition_variable wake_;
    bool stopping_ = false;
    int sent_ = 0;
    std::thread thread_;  // last: starts once everything it uses exists
};

Clock::duration processCpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Sleeps through one IdlePeriod and reports the process's CPU use over it.
void measureIdlePeriod(benchmark::State& state) {
    for (auto _ : state) {
        const auto cpuBefore = processCpuTime();
        const auto wallBefore = Clock::now();
        std::this_thread::sleep_for(IdlePeriod);
        const auto cpu = processCpuTime() - cpuBefore;
        const auto wall = Clock::now() - wallBefore;
        state.counters["cpu_percent"] = 100.0 * std::chrono::duration<double>(cpu).count() /
                                        std::chrono::duration<double>(wall).count();
    }
}

void BM_IdleConnected(benchmark::State& state) {
    bench::UdpSink statusReceiver;
    DeviceRig rig = bench::benchmarkedDevice(statusReceiver)
                        .config("MapWaitTime", bench::Variant(UpdaterPeriodMs))
                        .build();
    const PeerSocket link = bench::connect(rig);
    rig.device().start();
    MapSender sender(rig.linkedDevice().mapPort());
    // Measured from the first adoption on, with the map updater and the updater busy.
    bench::waitForMapId(rig, 1);
    measureIdlePeriod(state);
    // The maps must have been adopted all along, not just the first: the last one sent
    // must become current.
    const int last = sender.stop();
    try {
        bench::waitForMapId(rig, last);
    } catch (const std::runtime_error& e) {
        state.SkipWithError(e.what());
    }
    state.counters["maps_sent"] = last;
}
BENCHMARK(BM_IdleConnected)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdleDisconnected(benchmark::State& state) {
    bench::UdpSink statusReceiver;
    DeviceRig rig = bench::benchmarkedDevice(statusReceiver)
                        .config("MapWaitTime", bench::Variant(UpdaterPeriodMs))
                        .build();
    bench::UdpSink nobody;
    MapSender sender(nobody.port());
    measureIdlePeriod(state);
    state.counters["maps_sent"] = sender.stop();
}
BENCHMARK(BM_IdleDisconnected)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
