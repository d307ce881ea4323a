#pragma once
// A simulation device as the host sees it.

#include <string>

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/data_callback.h"
#include "plugin/simulation/device_delegate.h"

namespace plugin::simulation {

// The host's handle for programming a device with a host program. Opaque: this host
// declares it and never defines it, and a device may only pass it on.
class DeviceProgrammer;

// The operations the host drives a device with.
// Threads: the host calls all of them from its one simulation thread, never two at once.
class DeviceInterface {
  public:
    virtual ~DeviceInterface();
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

// Slots of the primary table, in this order: destructor, init, connectDevice,
// disconnectDevice, start, stop, publishInputs, processOutputs, the nine on_*
// notifications as declared, program, directExec, isConnected. The operations of
// DeviceInterface are declared again here so that they take their place in that table;
// a device declares its overrides in the same order.
//
// Threads: the host's simulation thread for every slot. The signals (postMessage,
// connected, disconnected) may be sent from any device thread.
class Device : public plugin::Plugin, public DeviceInterface, public DataCallback {
  public:
    // The parent is the device this one belongs to, or null; this host has none.
    Device(DeviceDelegate& delegate, Device* parent);
    ~Device() override;

    // Called once after the host created the device and declared its variables. Does
    // nothing unless overridden.
    virtual void init();

    void connectDevice() override = 0;
    void disconnectDevice() override = 0;
    void start() override = 0;
    void stop() override = 0;
    void publishInputs() override = 0;
    void processOutputs() override = 0;

    // The host tells the device that the project changed: an actor variant or one of
    // the device's inputs or outputs was added, removed or renamed. This host never
    // changes the project while it runs, so it never calls them; the base ones do
    // nothing. Parameters are this host's choice (the variant's or the variable's name,
    // and the new name or display name); map them to the real host's.
    virtual void on_actorVariantAdded(const std::string& variant);
    virtual void on_actorVariantRemoved(const std::string& variant);
    virtual void on_actorVariantDisplayNameChanged(const std::string& variant,
                                                   const std::string& displayName);
    virtual void on_inputAdded(const std::string& name);
    virtual void on_inputRemoved(const std::string& name);
    virtual void on_inputRenamed(const std::string& oldName, const std::string& newName);
    virtual void on_outputAdded(const std::string& name);
    virtual void on_outputRemoved(const std::string& name);
    virtual void on_outputRenamed(const std::string& oldName, const std::string& newName);
    // The host programs the device with a host program. This host has no programmer:
    // the base accepts it and does nothing.
    virtual void program(DeviceProgrammer& programmer);

    Variant directExec(const Variant& command, const Variant& value) override = 0;
    bool isConnected() override = 0;

  protected:
    // Signals to the host; callable from any device thread.
    void postMessage(plugin::DataRole role, const Variant& value);
    void connected();
    void disconnected();

  private:
    DeviceDelegate& delegate_;
};

}  // namespace plugin::simulation
