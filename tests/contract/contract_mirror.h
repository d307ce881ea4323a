#pragma once
// The plug-in classes of the host contract, declared here on their own with their slots
// in the contract's order, as a lab's host would declare them. The tests call the built
// plug-ins through these declarations only, so a plug-in whose classes put an operation
// in another slot fails here. What the host passes in (delegates, variants) is the host
// stand-in's; none of the stand-in's declarations of these classes is included.
//
// Nothing here is ever constructed: the objects behind these pointers are the plug-ins'.

#include <stdexcept>
#include <string>

#include "plugin/simulation/device_delegate.h"
#include "plugin/simulation/unit_delegate.h"
#include "tavrin/host/shared_library.h"
#include "velk/core/variant.h"

namespace mirror {

using plugin::simulation::DeviceDelegate;
using plugin::simulation::UnitDelegate;
using velk::core::variant::Variant;

class DeviceProgrammer;

class Plugin {
  public:
    virtual ~Plugin() = default;
};

class Device : public Plugin {
  public:
    virtual void init() = 0;
    virtual void connectDevice() = 0;
    virtual void disconnectDevice() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void publishInputs() = 0;
    virtual void processOutputs() = 0;
    virtual void on_actorVariantAdded(const std::string& variant) = 0;
    virtual void on_actorVariantRemoved(const std::string& variant) = 0;
    virtual void on_actorVariantDisplayNameChanged(const std::string& variant,
                                                   const std::string& displayName) = 0;
    virtual void on_inputAdded(const std::string& name) = 0;
    virtual void on_inputRemoved(const std::string& name) = 0;
    virtual void on_inputRenamed(const std::string& oldName, const std::string& newName) = 0;
    virtual void on_outputAdded(const std::string& name) = 0;
    virtual void on_outputRemoved(const std::string& name) = 0;
    virtual void on_outputRenamed(const std::string& oldName, const std::string& newName) = 0;
    virtual void program(DeviceProgrammer& programmer) = 0;
    virtual Variant directExec(const Variant& command, const Variant& value) = 0;
    virtual bool isConnected() = 0;
};

class Unit : public Plugin {
  public:
    virtual void reset() = 0;
    virtual void stop() = 0;
    virtual void step() = 0;
    virtual std::string getVariantName() const = 0;
};

class PluginInterface {
  public:
    virtual ~PluginInterface() = default;
    virtual void init() = 0;
    virtual void deinit() = 0;
};

class SimulationInterface : public PluginInterface {
  public:
    virtual Unit* loadUnit(const std::string& name, UnitDelegate& delegate) = 0;
    virtual Device* loadDevice(const std::string& name, DeviceDelegate& delegate,
                               Device* parent) = 0;
};

// A plug-in library opened as the host opens it, and the interface its entry hands out.
// Everything the plug-in created must be gone before this is.
template <class Interface>
class LoadedPlugin {
  public:
    LoadedPlugin(const std::string& path, const char* entryName) : library_(path) {
        const auto entry = library_.function<void(Interface**)>(entryName);
        if (!entry) throw std::runtime_error(std::string("no entry ") + entryName + " in " + path);
        entry(&interface_);
    }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    Interface& interface() const { return *interface_; }

  private:
    tavrin::host::SharedLibrary library_;
    Interface* interface_ = nullptr;
};

}  // namespace mirror
