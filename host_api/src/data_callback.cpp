/*
 * Gives a DataCallback typed access to one VariableStore, the store it was built on: each read,
 * write and property method fixes a VariableKind and forwards to that store. A write or property
 * set on an undeclared name stores nothing, because the store returns false. The callback then
 * reports the dropped write on the host log and does not throw. A read of an undeclared name
 * yields an empty Variant. Transactions go straight to the store, so nesting and the holding of
 * observer notifications follow the store's rules.
 */
#include "plugin/simulation/data_callback.h"

#include "velk/core/log.h"

namespace plugin::simulation {

namespace {
// The trailing '\n' makes the host log hand this to its sink as one whole line, e.g. host: state
// variable "speed" is not declared; write dropped.
void reportUndeclared(VariableKind kind, const std::string& name) {
    velk::core::Log::singleton() << "host: " << kindName(kind) << " variable \"" << name
                                 << "\" is not declared; write dropped\n";
}
}  // namespace

// Every kind-specific writer below comes through here. The store counts the write and notifies its
// observer, or returns false and the drop is reported.
void DataCallback::write(VariableKind kind, const std::string& name, const Variant& value) {
    if (!store_.write(kind, name, value)) reportUndeclared(kind, name);
}

// A property can only be set on a declared variable. Declaring that variable again clears all of
// its properties.
void DataCallback::setProperty(VariableKind kind, const std::string& name,
                               const std::string& property, const Variant& value) {
    if (!store_.setProperty(kind, name, property, value)) reportUndeclared(kind, name);
}

// An undeclared name and a name declared with an empty initial value both read as an empty
// Variant.
Variant DataCallback::readInput(const std::string& name) const {
    return store_.read(VariableKind::Input, name);
}
void DataCallback::writeInput(const std::string& name, const Variant& value) {
    write(VariableKind::Input, name, value);
}
Variant DataCallback::readOutput(const std::string& name) const {
    return store_.read(VariableKind::Output, name);
}
void DataCallback::writeOutput(const std::string& name, const Variant& value) {
    write(VariableKind::Output, name, value);
}
Variant DataCallback::readStateVariable(const std::string& name) const {
    return store_.read(VariableKind::State, name);
}
void DataCallback::writeStateVariable(const std::string& name, const Variant& value) {
    write(VariableKind::State, name, value);
}
Variant DataCallback::readConfigVariable(const std::string& name) const {
    return store_.read(VariableKind::Config, name);
}
void DataCallback::writeConfigVariable(const std::string& name, const Variant& value) {
    write(VariableKind::Config, name, value);
}

Variant DataCallback::getInputProperty(const std::string& name, const std::string& property) const {
    return store_.property(VariableKind::Input, name, property);
}
void DataCallback::setInputProperty(const std::string& name, const std::string& property,
                                    const Variant& value) {
    setProperty(VariableKind::Input, name, property, value);
}
Variant DataCallback::getOutputProperty(const std::string& name,
                                        const std::string& property) const {
    return store_.property(VariableKind::Output, name, property);
}
void DataCallback::setOutputProperty(const std::string& name, const std::string& property,
                                     const Variant& value) {
    setProperty(VariableKind::Output, name, property, value);
}
Variant DataCallback::getStateVariableProperty(const std::string& name,
                                               const std::string& property) const {
    return store_.property(VariableKind::State, name, property);
}
void DataCallback::setStateVariableProperty(const std::string& name, const std::string& property,
                                            const Variant& value) {
    setProperty(VariableKind::State, name, property, value);
}
Variant DataCallback::getConfigVariableProperty(const std::string& name,
                                                const std::string& property) const {
    return store_.property(VariableKind::Config, name, property);
}
void DataCallback::setConfigVariableProperty(const std::string& name, const std::string& property,
                                             const Variant& value) {
    setProperty(VariableKind::Config, name, property, value);
}

// The transaction name is ignored; the store tracks only how deeply transactions are nested.
void DataCallback::beginTransaction(const std::string&) {
    store_.beginTransaction();
}
void DataCallback::endTransaction() {
    store_.endTransaction();
}
// The flag is accepted and discarded; when observers hear writes is decided by the store alone.
void DataCallback::setValueChangedAsync(bool) {}

}  // namespace plugin::simulation
