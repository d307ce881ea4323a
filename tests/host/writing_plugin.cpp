// Stands for a device plug-in whose objects carry its own code: the values its device
// writes and the exception its loader may throw. With hidden visibility their type
// information and virtual tables live in this library alone, so a host that unloads it
// too early crashes when it drops them.
// Built twice: as a device that writes inputs every cycle, and (TAVRIN_REFUSE_LOAD) as a
// plug-in whose loader throws.

#include <stdexcept>

#include "plugin/simulation/interface.h"

namespace {

using plugin::simulation::Variant;

class WritingDevice : public plugin::simulation::Device {
  public:
    using Device::Device;

    void connectDevice() override {}
    void disconnectDevice() override {}
    void start() override {}
    void stop() override {}
    void publishInputs() override {
        writeInput("connected", Variant(true));
        writeInput("odometry_correction_timer", Variant(1.5f));
    }
    void processOutputs() override {}
    Variant directExec(const Variant&, const Variant&) override { return Variant(); }
    bool isConnected() override { return false; }
};

struct RefusedLoad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WritingInterface : public plugin::simulation::Interface {
  public:
    WritingInterface() : Interface({"test", "writing device", "none", -1, -1, -1, -1}) {}

    plugin::simulation::Device* loadDevice(const std::string&,
                                           plugin::simulation::DeviceDelegate& delegate,
                                           plugin::simulation::Device* parent) override {
#ifdef TAVRIN_REFUSE_LOAD
        (void)delegate;
        (void)parent;
        throw RefusedLoad("the test device refuses to load");
#else
        return new WritingDevice(delegate, parent);
#endif
    }
};

}  // namespace

VELK_PLUGIN_EXPORT void pluginSimulationInterface(plugin::simulation::Interface** out) {
    static WritingInterface instance;
    *out = &instance;
}
