#pragma once
// The runner's history buffers of a device's configuration and state variables, and the
// bundle each periodic update of the device dialog carries.
//
// A state variable's history goes with every update. A configuration variable's goes
// only when the variable changed since the previous update and the change was not the
// dialog's own write: a refresh then never puts back into an editor a value the user is
// still changing, nor an older value of the user's own that the simulation thread wrote
// just now.
//
// Threads: the GUI thread only; the variable store is read as any thread may.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "plugin/gui/history.h"
#include "plugin/simulation/variable_store.h"

namespace tavrin::host {

class VariableHistories {
  public:
    // Takes the current values as seen: the first update carries configuration
    // histories only for what changed after this.
    explicit VariableHistories(const plugin::simulation::VariableStore& variables);

    // Marks a value the dialog is writing (by its id), so that it does not come back.
    void noteOwnWrite(const std::string& configName, velk::core::variant::Id id);

    // Appends what changed and returns the bundle of this update; it refers to the
    // buffers here and is valid until the next collect.
    plugin::gui::HistoryBundle collect();

  private:
    struct History {
        plugin::gui::VariableHistoryBuffer buffer;
        std::uint32_t lastId = 0;
    };
    // Whether the variable holds a value it did not hold at the last look; records it.
    bool appendIfNew(History& history, const plugin::simulation::Variant& value);

    const plugin::simulation::VariableStore& variables_;
    std::map<std::string, History> config_;
    std::map<std::string, History> state_;
    std::map<std::string, std::set<std::uint32_t>> ownWrites_;
};

}  // namespace tavrin::host
