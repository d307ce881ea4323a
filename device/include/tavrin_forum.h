#pragma once
// TavrinForum: the device "VELK GmbH Tavrin Dader", which drives one robot of the fleet
// for a host program.
//
// Threads: the host calls the DeviceInterface operations from its simulation thread,
// never two at once. logMessage may be called from any thread.

#include <atomic>
#include <mutex>
#include <string>

#include "plugin/simulation/device.h"

class TavrinForum : public plugin::simulation::Device {
  public:
    using Variant = plugin::simulation::Variant;

    TavrinForum(plugin::simulation::DeviceDelegate& delegate, plugin::simulation::Device* parent);

    void connectDevice() override;
    void disconnectDevice() override;
    void start() override;
    void stop() override;
    void publishInputs() override;
    void processOutputs() override;

    // Requests from the device dialog, by command number:
    //   0: read the map debug switch, 1: set it from value.toBool(),
    //   2: read the pose debug switch, 3: set it from value.toBool().
    // Reads answer a bool variant; everything else an empty one. Never throws: a command
    // that is not an int counts as 0.
    Variant directExec(const Variant& command, const Variant& value) override;
    // Whether the device is connected (read under the link mutex).
    bool isConnected() override;

    // Posts a text to the device's message log, which the device dialog shows line by line.
    void logMessage(const std::string& text);

  private:
    std::mutex linkMutex_;
    bool deviceConnected_ = false;

    // Set by the dialog on the host thread, read by the device's worker threads.
    std::atomic<bool> mapDebug_{false};
    std::atomic<bool> poseDebug_{false};
};
