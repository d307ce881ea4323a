// Latency of a map from the observer to the device: from sending the map datagram on
// loopback to the device's map port until the device adopted it as its current map. The
// path crosses the device's UDP receiving thread (framing, parsing, reading the map) and
// its map updater thread (adoption). Beside it, in the same iterations, the two costs no
// device can avoid: one bare loopback UDP hop of the same datagram (send, then blocking
// receive) and a bare TinyXML parse of its document. The aim is a latency under
// hop + parse + 50 microseconds; margin_us reports latency - hop - parse.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "running_device.h"

namespace {

using Clock = std::chrono::steady_clock;
using boost::asio::ip::udp;

// Tells a waiter when the device lock was released, which is when a map the map updater
// adopted becomes visible: the device itself signals no adoption, and polling
// snapshot() with a sleep would add the sleep's granularity to every figure. Every other
// release (the updater's snapshots, the host's own looks) wakes the waiter for nothing,
// which costs it one more look.
class AdoptionSignallingDevice : public TavrinForum {
  public:
    using TavrinForum::TavrinForum;
    // Ends the threads that take the device lock while this part still exists.
    ~AdoptionSignallingDevice() override {
        stop();
        disconnectDevice();
    }

    void unlock() override {
        TavrinForum::unlock();
        // The waiter's own look releases the lock too, and must not wake it again.
        if (looking_) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++releases_;
        }
        released_.notify_all();
    }

    // Waits until the current map has `id`; false when `deadline` passed first.
    bool waitForMapId(int id, Clock::time_point deadline) {
        for (;;) {
            std::uint64_t seen = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen = releases_;
            }
            // A release after `seen` was taken either shows in this look or wakes the wait.
            if (currentMapHas(id)) return true;
            std::unique_lock<std::mutex> lock(mutex_);
            if (!released_.wait_until(lock, deadline, [&] { return releases_ != seen; }))
                return false;
        }
    }

  private:
    bool currentMapHas(int id) {
        looking_ = true;
        const auto map = snapshot().map;
        looking_ = false;
        return map && map->id() == id;
    }

    static thread_local bool looking_;
    std::mutex mutex_;  // guards releases_
    std::condition_variable released_;
    std::uint64_t releases_ = 0;
};

thread_local bool AdoptionSignallingDevice::looking_ = false;

const udp::endpoint Loopback(boost::asio::ip::address_v4::loopback(), 0);

double micros(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void BM_MapLatency(benchmark::State& state) {
    bench::UdpSink statusReceiver;
    DeviceRig rig = bench::benchmarkedDevice<AdoptionSignallingDevice>(statusReceiver).build();
    const PeerSocket link = bench::connect(rig);
    auto& device = rig.linkedAs<AdoptionSignallingDevice>();
    device.start();

    boost::asio::io_context io;
    udp::socket observer(io, Loopback);
    const udp::endpoint mapPort(Loopback.address(), device.mapPort());
    // The baseline hop: the same datagram between two sockets of this thread.
    udp::socket hopSender(io, Loopback);
    udp::socket hopReceiver(io, Loopback);
    const udp::endpoint hopTarget = hopReceiver.local_endpoint();
    std::vector<char> received(65536);

    // The first map takes the cold paths (first allocations, first adoption); it is not
    // timed.
    int id = 1;
    const std::string first = bench::typicalMapMessage(id);
    observer.send_to(boost::asio::buffer(first), mapPort);
    bench::waitForMapId(rig, id);

    Clock::duration latency{};
    Clock::duration hopping{};
    Clock::duration parsing{};
    for (auto _ : state) {
        ++id;
        const std::string message = bench::typicalMapMessage(id);
        const std::string document = bench::typicalMapDocument(id);

        const auto hopStart = Clock::now();
        hopSender.send_to(boost::asio::buffer(message), hopTarget);
        hopReceiver.receive(boost::asio::buffer(received));
        const auto hopped = Clock::now();
        {
            TiXmlDocument parsed;
            parsed.Parse(document.c_str());
            benchmark::DoNotOptimize(parsed.RootElement());
        }
        const auto parseEnd = Clock::now();

        const auto sent = Clock::now();
        observer.send_to(boost::asio::buffer(message), mapPort);
        if (!device.waitForMapId(id, sent + bench::SetupLimit)) {
            state.SkipWithError("the device did not adopt a map");
            break;
        }
        const auto adopted = Clock::now();

        state.SetIterationTime(std::chrono::duration<double>(adopted - sent).count());
        latency += adopted - sent;
        hopping += hopped - hopStart;
        parsing += parseEnd - hopped;
    }
    const double maps = static_cast<double>(state.iterations());
    if (maps == 0) return;
    state.counters["latency_us"] = micros(latency) / maps;
    state.counters["udp_hop_us"] = micros(hopping) / maps;
    state.counters["parse_us"] = micros(parsing) / maps;
    state.counters["margin_us"] = (micros(latency) - micros(hopping) - micros(parsing)) / maps;
    state.SetLabel(std::to_string(first.size()) + " bytes per map");
}
BENCHMARK(BM_MapLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
