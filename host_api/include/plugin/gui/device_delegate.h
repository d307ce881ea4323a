#pragma once
// The host's side of a device widget: the device's variables and the requests a user
// makes in the widget.
//
// Threads: widgets call every operation on the GUI thread. A host that drives its device
// on another thread queues connect, disconnect, direct commands and writes to that
// thread and returns at once; what follows reaches the widget as notifications
// (DeviceInterface). Reads and isConnected answer at once and never block for long.
// This class is this host's: a widget only hands it to its DeviceWidget base.

#include <string>

#include "plugin/simulation/variable_store.h"

namespace plugin::gui {

using ::plugin::simulation::Variant;
using ::plugin::simulation::VariableKind;

class DeviceDelegate {
  public:
    virtual ~DeviceDelegate() = default;

    virtual Variant readVariable(VariableKind kind, const std::string& name) const = 0;
    virtual void writeVariable(VariableKind kind, const std::string& name,
                               const Variant& value) = 0;
    // A delegate that keeps no properties answers empty and drops the writes.
    virtual Variant readProperty(VariableKind kind, const std::string& name,
                                 const std::string& property) const;
    virtual void writeProperty(VariableKind kind, const std::string& name,
                               const std::string& property, const Variant& value);
    // Brackets writes the device's observers should hear together; see
    // VariableStore::beginTransaction. A delegate without observers ignores them.
    virtual void beginTransaction();
    virtual void endTransaction();

    virtual void connectDevice() = 0;
    virtual void disconnectDevice() = 0;
    virtual bool isConnected() const = 0;
    // A switch of the device's own (its directExec); the result is not reported back.
    virtual void directExec(const Variant& command, const Variant& value) = 0;
};

}  // namespace plugin::gui
