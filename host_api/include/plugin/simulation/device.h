#pragma once
// A simulation device as the host sees it, and the host side it is bound to.

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/data_callback.h"

namespace plugin::simulation {

// Receives what a device signals to the host.
// Threads: called from whichever device thread signals (the host thread, the device's
// event thread, network threads); implementations must be thread-safe and must not
// call back into the device.
class HostListener {
  public:
    virtual ~HostListener() = default;
    virtual void message(plugin::DataRole role, const Variant& value) = 0;
    virtual void connected() = 0;
    virtual void disconnected() = 0;
};

// The host's side of one device: its variable store and where its signals go. Units
// bound to the device reach its inputs and outputs through the DeviceCallback face.
// Owned by the host; outlives the device. The values the device wrote may run code of
// the device's plug-in when they are dropped, so the delegate also goes before the host
// unloads that plug-in.
class DeviceDelegate : public DeviceCallback {
  public:
    explicit DeviceDelegate(HostListener& listener) : listener_(listener) {}

    VariableStore& variables() { return variables_; }
    const VariableStore& variables() const { return variables_; }
    HostListener& listener() { return listener_; }

    Variant readInput(const std::string& name) const override;
    void writeOutput(const std::string& name, const Variant& value) override;

  private:
    HostListener& listener_;
    VariableStore variables_;
};

// The operations the host drives a device with.
// Threads: the host calls all of them from its one simulation thread, never two at once.
class DeviceInterface {
  public:
    virtual ~DeviceInterface() = default;
    // The user connects or disconnects the device; may block while links are set up.
    virtual void connectDevice() = 0;
    virtual void disconnectDevice() = 0;
    // A host program starts or stops running the device.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Once per host cycle, in this order: the device writes its inputs, the program
    // steps, the device reads its outputs.
    virtual void publishInputs() = 0;
    virtual void processOutputs() = 0;
    // Requests from the device's dialog.
    virtual Variant directExec(const Variant& command, const Variant& value) = 0;
    virtual bool isConnected() = 0;
};

class Device : public plugin::Plugin, public DeviceInterface, public DataCallback {
  public:
    Device(DeviceDelegate& delegate, Device* parent)
        : DataCallback(delegate.variables()), delegate_(delegate), parent_(parent) {}

    Device* parent() const { return parent_; }

  protected:
    // Signals to the host; callable from any device thread.
    void postMessage(plugin::DataRole role, const Variant& value) {
        delegate_.listener().message(role, value);
    }
    void connected() { delegate_.listener().connected(); }
    void disconnected() { delegate_.listener().disconnected(); }

  private:
    DeviceDelegate& delegate_;
    Device* parent_;
};

}  // namespace plugin::simulation
