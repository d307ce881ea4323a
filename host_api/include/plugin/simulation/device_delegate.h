#pragma once
// This host's side of one device: where the device's variables live and where its
// signals go. A device only receives the delegate and hands it to its Device base.

#include <string>

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/data_callback.h"
#include "plugin/simulation/variable_store.h"

namespace plugin::simulation {

// This host's: receives what a device signals to the host.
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
// unloads that plug-in. A device only hands it to its Device base; the rest is this
// host's.
class DeviceDelegate : public DeviceCallback {
  public:
    explicit DeviceDelegate(HostListener& listener);

    VariableStore& variables();
    const VariableStore& variables() const;
    HostListener& listener();

    Variant readInput(const std::string& name) const override;
    void writeOutput(const std::string& name, const Variant& value) override;

  private:
    HostListener& listener_;
    VariableStore variables_;
};

}  // namespace plugin::simulation
