// Stands for a device plug-in that shows what the host asked of it and on which thread.
// Its device connects without signalling the host (so the host must tell the dialog
// itself), refuses to connect while "ZezovizorIP" reads "refuse", and records every
// operation for the test, which reads the record through the exported `recordedCalls`.

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "plugin/simulation/interface.h"

namespace {

using plugin::simulation::Variant;

// "connect", "disconnect", "exec 1 true", ... in call order, each with the thread it came
// from numbered in order of first appearance.
class Record {
  public:
    void add(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t thread = 0;
        while (thread < threads_.size() && threads_[thread] != std::this_thread::get_id())
            ++thread;
        if (thread == threads_.size()) threads_.push_back(std::this_thread::get_id());
        text_ += call + "@" + std::to_string(thread) + "\n";
    }
    std::string text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::thread::id> threads_;
    std::string text_;
};

Record& record() {
    static Record instance;
    return instance;
}

class RecordingDevice : public plugin::simulation::Device {
  public:
    using Device::Device;

    void connectDevice() override {
        record().add("connect");
        if (readConfigVariable("ZezovizorIP").toString() == "refuse")
            throw std::runtime_error("the observer refused the link");
        connected_ = true;
    }
    void disconnectDevice() override {
        record().add("disconnect");
        connected_ = false;
    }
    void start() override {}
    void stop() override {}
    void publishInputs() override { record().add("cycle"); }
    void processOutputs() override {}
    Variant directExec(const Variant& command, const Variant& value) override {
        record().add("exec " + command.toString() + " " + value.toString());
        return Variant();
    }
    bool isConnected() override { return connected_; }

  private:
    std::atomic<bool> connected_{false};
};

class RecordingInterface : public plugin::simulation::Interface {
  public:
    RecordingInterface() : Interface({"test", "recording device", "none", -1, -1, -1, -1}) {}

    plugin::simulation::Device* loadDevice(const std::string&,
                                           plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) override {
        return new RecordingDevice(delegate, parent);
    }
};

}  // namespace

VELK_PLUGIN_EXPORT void pluginSimulationInterface(plugin::simulation::Interface** out) {
    static RecordingInterface instance;
    *out = &instance;
}

// The calls so far, one per line; the text stays valid until the next call.
VELK_PLUGIN_EXPORT const char* recordedCalls() {
    static std::string text;
    text = record().text();
    return text.c_str();
}
