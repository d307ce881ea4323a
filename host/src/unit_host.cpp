/*
 * Loads units from the plug-in library, numbers them from 1 in load order, and gives scripts
 * access to their variables and their life cycle. The library is opened on the first load and
 * handed to the device host, which keeps it loaded. Each loaded unit keeps its declaration, a
 * delegate holding its variables, and the plug-in's unit object. step, resetAll and stopAll act on
 * every unit in load order, and an optional program is reset and stepped after the units.
 */
#include "tavrin/host/unit_host.h"

namespace tavrin::host {

UnitHost::UnitHost(DeviceHost& device, std::string pluginPath)
    : device_(device), path_(std::move(pluginPath)) {}

// Out of line: the units' code lives in the library, which the DeviceHost keeps loaded.
UnitHost::~UnitHost() = default;

plugin::simulation::Interface& UnitHost::pluginInterface() {
    if (!library_) {
        // Opened on first use only. If the open throws, library_ stays empty and the next load
        // tries again.
        library_ = std::make_shared<PluginLibrary>(path_);
        device_.retainLibrary(library_);
    }
    return library_->simulationInterface();
}

std::size_t UnitHost::load(const std::string& unitName) {
    const UnitDeclaration* declaration = findUnit(unitName);
    if (!declaration) throw HostError("unknown unit \"" + unitName + "\"");
    auto& interface = pluginInterface();

    auto loaded = std::make_unique<LoadedUnit>(*declaration, device_.deviceCallback());
    // Declared before the unit exists: whatever it writes, from its first step on, is kept.
    for (const UnitVariable& v : declaration->variables)
        loaded->delegate.variables().declare(v.kind, v.name, defaultValue(v.type));

    const std::string where = "plug-in " + library_->path();
    try {
        loaded->unit.reset(interface.loadUnit(unitName, loaded->delegate));
    } catch (const std::exception& e) {
        // Only the text travels on: the exception's code lives in the library.
        throw HostError(where + " failed to create the unit \"" + unitName + "\": " + e.what());
    }
    // A null unit means the library does not offer this name. In that case, and when loadUnit
    // throws, the new unit is dropped and the numbering stays unchanged.
    if (!loaded->unit) throw HostError(where + " does not serve the unit \"" + unitName + "\"");
    units_.push_back(std::move(loaded));
    // The new unit's number is the list size after the push, so the first load returns 1.
    return units_.size();
}

std::string UnitHost::describe(std::size_t number) const {
    return "unit " + std::to_string(number) + " (\"" + at(number).declaration.name + "\")";
}

UnitHost::LoadedUnit& UnitHost::at(std::size_t number) const {
    // Numbers run from 1 to the count loaded. With 3 units loaded, 5 gives "no unit 5: units 1 to
    // 3 are loaded", and 0 is always refused.
    if (number == 0 || number > units_.size()) {
        const std::string loaded =
            units_.empty()       ? "none is loaded"
            : units_.size() == 1 ? "only unit 1 is loaded"
                                 : "units 1 to " + std::to_string(units_.size()) + " are loaded";
        throw HostError("no unit " + std::to_string(number) + ": " + loaded);
    }
    return *units_[number - 1];
}

const UnitVariable* UnitHost::find(const LoadedUnit& unit, VariableKind kind,
                                   const std::string& name) const {
    for (const UnitVariable& v : unit.declaration.variables)
        if (v.kind == kind && v.name == name) return &v;
    return nullptr;
}

void UnitHost::set(std::size_t number, const std::string& name, const Variant& value) {
    LoadedUnit& unit = at(number);
    const UnitVariable* input = find(unit, VariableKind::Input, name);
    if (!input) throw HostError(describe(number) + " has no input \"" + name + "\"");
    try {
        // coerce converts to the declared type; an invalid_argument from it or from the write is
        // reported again with the unit and input named.
        unit.delegate.variables().write(VariableKind::Input, name, coerce(value, input->type));
    } catch (const std::invalid_argument& e) {
        throw HostError(describe(number) + " input \"" + name + "\" " + e.what());
    }
}

Variant UnitHost::get(std::size_t number, const std::string& name) const {
    LoadedUnit& unit = at(number);
    for (VariableKind kind : {VariableKind::Output, VariableKind::Input})
        if (find(unit, kind, name)) return unit.delegate.variables().read(kind, name);
    throw HostError(describe(number) + " has no variable \"" + name + "\"");
}

std::uint64_t UnitHost::writeCount(std::size_t number, const std::string& name) const {
    LoadedUnit& unit = at(number);
    if (!find(unit, VariableKind::Output, name))
        throw HostError(describe(number) + " has no output \"" + name + "\"");
    // Only outputs are counted, as the "count unit" command expects.
    return unit.delegate.variables().writeCount(VariableKind::Output, name);
}

void UnitHost::reset(std::size_t number) {
    at(number).unit->reset();
}

void UnitHost::resetAll() {
    for (auto& loaded : units_) loaded->unit->reset();
    // The units are reset first, then the program.
    if (program_) program_->reset();
}

void UnitHost::stopAll() {
    for (auto& loaded : units_) loaded->unit->stop();
}

void UnitHost::step() {
    for (auto& loaded : units_) loaded->unit->step();
    // The program steps after every unit in the same cycle, advancing by the seconds per cycle
    // given to setProgram.
    if (program_) program_->step(secondsPerCycle_);
}

void UnitHost::setProgram(std::unique_ptr<Program> program, double secondsPerCycle) {
    program_ = std::move(program);
    secondsPerCycle_ = secondsPerCycle;
}

}  // namespace tavrin::host
