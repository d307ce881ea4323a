#pragma once
// The device as the fuzz targets drive it: a rig of the device linked in rather than
// loaded, with its robot id read, a program run going and both debug outputs on.
// It holds no link and no socket: it is connected once to an observer port that refuses,
// which is how the device reads its robot id, and the connect fails at once.
//
// The map updater's thread adopts maps as in the device; handOver() waits for it, so that
// a run is the same every time it is repeated on one input.
//
// Threads: one device for the whole fuzz run, driven from the fuzzer's thread only.

#include <memory>
#include <string>

#include "plugin/simulation/variable_store.h"
#include "velk/vandrel/math/geometry2d/map.h"

class DeviceRig;
class TavrinForum;
namespace velk::net::tcp {
class TerminalSessionOwner;
}

class FuzzedDevice {
  public:
    using Variant = plugin::simulation::Variant;
    using MapPtr = velk::vandrel::math::geometry2d::MapPtr;

    // The robot id the device reads; maps that hold it are adopted.
    static constexpr int RobotId = 0;

    // The one device of this process.
    static FuzzedDevice& instance();

    TavrinForum& device();
    // What the terminal sessions of the device's command server call.
    velk::net::tcp::TerminalSessionOwner& terminalSessionOwner();

    // Hands the map over as the map server does, and returns once the map updater has
    // shown it and, when it holds the robot, adopted it. A map the updater leaves alone for
    // seconds aborts: the device would never show it.
    void handOver(const MapPtr& map);

    // One host cycle with the program's outputs as they stand.
    void cycle();
    void setOutput(const std::string& name, const Variant& value);

  private:
    class ObservedDevice;

    FuzzedDevice();
    ~FuzzedDevice();
    ObservedDevice& observed();

    std::unique_ptr<DeviceRig> rig_;
};
