#pragma once
// The device as a device widget reaches it: variable access, connect and disconnect, and
// the notifications the host delivers to the widget.
//
// Threads: the GUI thread only, for requests and notifications alike. Requests may take
// effect later (see DeviceDelegate); the host then notifies the widget.

#include <string>

#include "plugin/gui/device_delegate.h"
#include "plugin/gui/history.h"

namespace plugin::gui {

class DeviceInterface {
  public:
    explicit DeviceInterface(DeviceDelegate& delegate) : delegate_(delegate) {}
    virtual ~DeviceInterface() = default;

    Variant readInput(const std::string& name) const;
    Variant readOutput(const std::string& name) const;
    Variant readStateVariable(const std::string& name) const;
    Variant readConfigVariable(const std::string& name) const;
    void writeInput(const std::string& name, const Variant& value);
    void writeOutput(const std::string& name, const Variant& value);
    void writeStateVariable(const std::string& name, const Variant& value);
    void writeConfigVariable(const std::string& name, const Variant& value);

    void connectDevice();
    void disconnectDevice();

    // Notifications, in the order a widget overrides them.
    virtual void onConnected() {}
    virtual void onDisconnected() {}
    // A message the device posted; data role 1000 carries log text.
    virtual void onMessage(int /*role*/, const Variant& /*value*/) {}
    // The periodic update with the variables' recent values.
    virtual void onUpdate(const HistoryBundle& /*bundle*/) {}

  protected:
    DeviceDelegate& deviceDelegate() const { return delegate_; }

  private:
    DeviceDelegate& delegate_;
};

}  // namespace plugin::gui
