#pragma once
// Variable access by name, as the host offers it to devices and units.
//
// Threads: any thread. Reads and writes go straight to the host's variable store, so a
// write is visible to the next read on any thread. A write to a name the host never
// declared is dropped and reported once per call on the host log.
//
// Slots, in order: the destructor, read and write of inputs, outputs, state and
// configuration variables, their property getters and setters in the same order, then
// beginTransaction, endTransaction, setValueChangedAsync.
// Mapping to a real host: names, property names and the transaction's name are
// std::string here, because the simulation plug-ins do not link Qt; a host that takes
// QString for them (as for beginTransaction) needs QString::fromStdString at each call.

#include <string>

#include "plugin/simulation/variable_store.h"

namespace plugin::simulation {

class DataCallback {
  public:
    explicit DataCallback(VariableStore& store) : store_(store) {}
    virtual ~DataCallback() = default;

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

    // Groups writes for the store's observer: every write is stored and readable at
    // once, but the observer hears the writes of a transaction together, in order, when
    // the outermost one ends. Transactions nest; the name only labels them.
    virtual void beginTransaction(const std::string& name);
    virtual void endTransaction();
    // Whether value-changed notifications may come after the write returns. This host
    // always notifies before the write returns, so the setting changes nothing.
    virtual void setValueChangedAsync(bool async);

  private:
    void write(VariableKind kind, const std::string& name, const Variant& value);
    void setProperty(VariableKind kind, const std::string& name, const std::string& property,
                     const Variant& value);

    VariableStore& store_;
};

// What a unit reaches of the device it is bound to: the device's inputs to read and
// its outputs to write. Threads: the host's cycle thread.
class DeviceCallback {
  public:
    virtual ~DeviceCallback() = default;
    virtual Variant readInput(const std::string& name) const = 0;
    virtual void writeOutput(const std::string& name, const Variant& value) = 0;
};

}  // namespace plugin::simulation
