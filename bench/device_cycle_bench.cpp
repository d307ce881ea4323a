// One host cycle of the device: publishInputs() then processOutputs() of a connected,
// started device holding a typical map, with the drive-path task chosen, the ball search
// triggered and both debug switches on, so that every step of the cycle does its work.
// The aim is a cycle under 20 microseconds: the host runs the device on its own simulation
// thread, and every microsecond here is taken from the program it steps. A bare TinyXML
// parse of the same map's text is timed beside it as the yardstick for the machine's speed
// in this run.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <string>

#include "running_device.h"
#include "velk/navigation/pose.h"

namespace {

using bench::Variant;
using velk::navigation::Pose;

// The adopted map's id, the odometry the program reports (constant: the robot stands), and
// the waypoint of the path task.
constexpr int MapId = 4711;
const Pose OdometryPose = Pose::at(0, 0, 0);
const Pose Waypoint = Pose::at(1800, 1500);
constexpr int DrivePathTask = 4;

// A connected, started device ready to cycle as described above. A scene that does not
// hold (the ball search finds nothing, no task is chosen) would time a cheaper cycle
// than the one meant, so it is checked after the first cycles.
class CyclingDevice {
  public:
    CyclingDevice() {
        device_.start();
        bench::adopt(rig_, bench::typicalMap(MapId));
        rig_.setOutput("pose_o", Variant(OdometryPose));
        rig_.setOutput("task", Variant(DrivePathTask));
        rig_.setOutput("drivepath_next_waypoint", Variant(Waypoint));
        rig_.setOutput("triggerballsearch", Variant(true));
        cycle();
        cycle();  // the ball found by the first cycle's search is published by the second
    }
    void cycle() {
        device_.publishInputs();
        device_.processOutputs();
    }
    // Empty when the scene holds; otherwise what is wrong with it.
    std::string sceneFault() {
        if (!rig_.input("ballvisible").toBool()) return "the ball search found no ball";
        if (!device_.snapshot().task) return "no task was chosen";
        return "";
    }

  private:
    bench::UdpSink statusReceiver_;
    DeviceRig rig_ = bench::benchmarkedDevice(statusReceiver_).debugOutputs(true).build();
    TavrinForum& device_ = rig_.linkedDevice();
    PeerSocket link_ = bench::connect(rig_);
};

void BM_DeviceCycle(benchmark::State& state) {
    CyclingDevice device;
    if (const auto fault = device.sceneFault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    for (auto _ : state) device.cycle();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("cycles/s");
}
BENCHMARK(BM_DeviceCycle)->UseRealTime();

// The map text the device adopted, parsed by TinyXML alone. The text is plain ASCII, so
// TinyXML's parse needs no padding behind the terminating NUL.
void BM_BareMapParse(benchmark::State& state) {
    const std::string text = bench::typicalMapDocument(MapId);
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("maps/s; " + std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_BareMapParse)->UseRealTime();

// Times a cycle and a bare parse alternately, so that both see the same machine load and
// the updater's and the other threads' interference alike, and reports both in
// microseconds with their ratio.
void BM_CycleVersusBareParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CyclingDevice device;
    if (const auto fault = device.sceneFault(); !fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    const std::string text = bench::typicalMapDocument(MapId);
    Clock::duration cycling{};
    Clock::duration parsing{};
    for (auto _ : state) {
        const auto start = Clock::now();
        device.cycle();
        const auto cycled = Clock::now();
        {
            TiXmlDocument document;
            document.Parse(text.c_str());
            benchmark::DoNotOptimize(document.RootElement());
        }
        const auto parsed = Clock::now();
        cycling += cycled - start;
        parsing += parsed - cycled;
    }
    const double cycles = static_cast<double>(state.iterations());
    const double cycleMicros = std::chrono::duration<double, std::micro>(cycling).count() / cycles;
    const double parseMicros = std::chrono::duration<double, std::micro>(parsing).count() / cycles;
    state.counters["cycle_us"] = cycleMicros;
    state.counters["parse_us"] = parseMicros;
    state.counters["cycle_per_parse"] = cycleMicros / parseMicros;
}
BENCHMARK(BM_CycleVersusBareParse)->UseRealTime();

}  // namespace
