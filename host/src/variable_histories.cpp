/*
 * Keeps a recent-value history per config and state variable, appending a value only when its id
 * differs from the last one taken. collect rereads every variable and names the changed buffers in
 * a bundle; a config change whose id was registered with noteOwnWrite is recorded but left out of
 * that bundle.
 */
#include "tavrin/host/variable_histories.h"

namespace tavrin::host {

using plugin::simulation::VariableKind;

VariableHistories::VariableHistories(const plugin::simulation::VariableStore& variables)
    : variables_(variables) {
    for (const std::string& name : variables_.names(VariableKind::Config))
        appendIfNew(config_[name], variables_.read(VariableKind::Config, name));
    // operator[] creates an empty history, so state values are first taken by collect, while
    // config ones are seeded at construction.
    for (const std::string& name : variables_.names(VariableKind::State)) state_[name];
}

void VariableHistories::noteOwnWrite(const std::string& configName, velk::core::variant::Id id) {
    ownWrites_[configName].insert(id.value());
}

bool VariableHistories::appendIfNew(History& history, const plugin::simulation::Variant& value) {
    // Empty values and a repeat of the last id are skipped, so rereading an unchanged variable
    // adds nothing.
    if (value.isEmpty() || value.id().value() == history.lastId) return false;
    history.lastId = value.id().value();
    history.buffer.append(value);
    return true;
}

plugin::gui::HistoryBundle VariableHistories::collect() {
    plugin::gui::HistoryBundle bundle;
    for (auto& [name, history] : config_) {
        if (!appendIfNew(history, variables_.read(VariableKind::Config, name))) continue;
        // Ids grow with every value made, so the dialog's writes up to this one are done
        // with: they were stored, or overwritten before this look.
        auto& own = ownWrites_[name];
        const bool isOwn = own.count(history.lastId) > 0;
        own.erase(own.begin(), own.upper_bound(history.lastId));
        if (!isOwn) bundle.addConfigVariableHistory(name, history.buffer);
    }
    for (auto& [name, history] : state_) {
        appendIfNew(history, variables_.read(VariableKind::State, name));
        // State buffers go out on every update once they hold a value, changed or not; config
        // buffers go out only on a change.
        if (history.buffer.size() > 0) bundle.addStateVariableHistory(name, history.buffer);
    }
    return bundle;
}

}  // namespace tavrin::host
