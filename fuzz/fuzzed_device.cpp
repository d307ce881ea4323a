#include "fuzzed_device.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fuzz_check.h"
#include "support/device_rig.h"
#include "tavrin_forum.h"
#include "velk/core/log.h"

namespace {

// How long the map updater may take over one map before the run counts as hung.
constexpr std::chrono::seconds MapDeadline{5};

}  // namespace

// The device with a view of its map updater's progress. The updater gives no sign of its
// own when it is done with a map, so the last step it takes is watched: the debug workspace
// it writes for every map it shows, and the device lock it releases once it adopted one.
class FuzzedDevice::ObservedDevice : public TavrinForum {
  public:
    struct Progress {
        unsigned shown = 0;
        unsigned adopted = 0;
    };

    using TavrinForum::TavrinForum;

    void writeStateVariable(const std::string& name, const Variant& value) override {
        TavrinForum::writeStateVariable(name, value);
        if (name == "debugWorkspace" && onUpdaterThread()) advance(&Progress::shown);
    }
    void unlock() override {
        TavrinForum::unlock();
        if (onUpdaterThread()) advance(&Progress::adopted);
    }

    Progress progress() {
        std::lock_guard<std::mutex> lock(progressMutex_);
        return progress_;
    }
    // Waits until the updater showed a map after `before` and, if `adopting`, adopted it.
    bool awaitProgress(const Progress& before, bool adopting) {
        std::unique_lock<std::mutex> lock(progressMutex_);
        return advanced_.wait_for(lock, MapDeadline, [&] {
            return progress_.shown > before.shown &&
                   (!adopting || progress_.adopted > before.adopted);
        });
    }

  private:
    // Besides the fuzzer's own thread, only the map updater's takes the device lock or
    // writes the debug outputs: there is no link, so no other thread of the device runs.
    bool onUpdaterThread() const { return std::this_thread::get_id() != fuzzerThread_; }
    void advance(unsigned Progress::*counter) {
        {
            std::lock_guard<std::mutex> lock(progressMutex_);
            ++(progress_.*counter);
        }
        advanced_.notify_all();
    }

    const std::thread::id fuzzerThread_ = std::this_thread::get_id();
    std::mutex progressMutex_;
    std::condition_variable advanced_;
    Progress progress_;
};

FuzzedDevice& FuzzedDevice::instance() {
    static FuzzedDevice fuzzed;
    return fuzzed;
}

FuzzedDevice::FuzzedDevice() {
    // Every message the fuzzer makes up would cost a line of the host log.
    velk::core::Log::singleton().setSink([](const std::string&) {});
    // The device's signals have nowhere to go: a fuzz run has no user to show them to. No
    // observer listens on port 0, so the connect is refused on the spot.
    rig_ = std::make_unique<DeviceRig>(DeviceRig::Builder()
                                           .linked<ObservedDevice>()
                                           .robotId(RobotId)
                                           .config("ZezovizorCommandPort", Variant(0))
                                           .debugOutputs(true)
                                           .recordOutput(false));
    rig_->connect();
    rig_->device().start();
}

FuzzedDevice::~FuzzedDevice() = default;

FuzzedDevice::ObservedDevice& FuzzedDevice::observed() {
    return rig_->linkedAs<ObservedDevice>();
}

TavrinForum& FuzzedDevice::device() {
    return rig_->linkedDevice();
}

velk::net::tcp::TerminalSessionOwner& FuzzedDevice::terminalSessionOwner() {
    // The device keeps this interface private, for only its command server's sessions may
    // call it. A C-style cast is the one conversion the language allows to a base that is
    // not accessible, and it yields the very object such a session is given.
    return (velk::net::tcp::TerminalSessionOwner&)device();
}

void FuzzedDevice::handOver(const MapPtr& map) {
    // Read before the hand-over: from then on the updater's thread may select the robot.
    const bool holdsRobot = map->objects().count(RobotId) > 0 ||
                            (map->selected() && map->selected()->id() == RobotId);
    ObservedDevice& device = observed();
    const auto before = device.progress();
    device.handOverMap(map);
    check(device.awaitProgress(before, holdsRobot),
          "the map updater shows every map it is handed, and adopts those with the robot");
}

void FuzzedDevice::cycle() {
    device().publishInputs();
    device().processOutputs();
}

void FuzzedDevice::setOutput(const std::string& name, const Variant& value) {
    rig_->setOutput(name, value);
}
