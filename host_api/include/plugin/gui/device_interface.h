#pragma once
// The device as a device widget reaches it: variable access, connect and disconnect, and
// the notifications the host delivers to the widget.
//
// Slots, in order: destructor; read and write of inputs, outputs, state and
// configuration variables; their property getters and setters in the same order;
// beginTransaction, endTransaction, setValueChangedAsync; connectDevice,
// disconnectDevice; then the four notifications onConnected, onDisconnected, onMessage,
// onUpdate. Mapping to a real host: names are std::string here, the transaction's name a
// QString; the notifications' names and the message's role type are this host's.
//
// Threads: the GUI thread only, for requests and notifications alike. Requests may take
// effect later (see DeviceDelegate); the host then notifies the widget.

#include <QString>
#include <string>

#include "plugin/gui/device_delegate.h"
#include "plugin/gui/history.h"

namespace plugin::gui {

class DeviceInterface {
  public:
    explicit DeviceInterface(DeviceDelegate& delegate);
    virtual ~DeviceInterface();

    virtual Variant readInput(const std::string& name) const;
    virtual void writeInput(const std::string& name, const Variant& value);
    virtual Variant readOutput(const std::string& name) const;
    virtual void writeOutput(const std::string& name, const Variant& value);
    virtual Variant readStateVariable(const std::string& name) const;
    virtual void writeStateVariable(const std::string& name, const Variant& value);
    virtual Variant readConfigVariable(const std::string& name) const;
    virtual void writeConfigVariable(const std::string& name, const Variant& value);

    virtual Variant getInputProperty(const std::string& name, const std::string& property) const;
    virtual void setInputProperty(const std::string& name, const std::string& property,
                                  const Variant& value);
    virtual Variant getOutputProperty(const std::string& name, const std::string& property) const;
    virtual void setOutputProperty(const std::string& name, const std::string& property,
                                   const Variant& value);
    virtual Variant getStateVariableProperty(const std::string& name,
                                             const std::string& property) const;
    virtual void setStateVariableProperty(const std::string& name, const std::string& property,
                                          const Variant& value);
    virtual Variant getConfigVariableProperty(const std::string& name,
                                              const std::string& property) const;
    virtual void setConfigVariableProperty(const std::string& name, const std::string& property,
                                           const Variant& value);

    // Groups the writes between them for the device's observers; they nest.
    virtual void beginTransaction(const QString& name);
    virtual void endTransaction();
    // This host notifies before a write returns, so the setting changes nothing.
    virtual void setValueChangedAsync(bool async);

    virtual void connectDevice();
    virtual void disconnectDevice();

    // Notifications, in the order a widget overrides them; the base ones do nothing.
    virtual void onConnected();
    virtual void onDisconnected();
    // A message the device posted; data role 1000 carries log text.
    virtual void onMessage(int role, const Variant& value);
    // The periodic update with the variables' recent values.
    virtual void onUpdate(const HistoryBundle& bundle);

  protected:
    // This host's: the delegate the widget was built with.
    DeviceDelegate& deviceDelegate() const;

  private:
    DeviceDelegate& delegate_;
};

}  // namespace plugin::gui
