/*
 * Maps each of the ten unit names to a factory so the host can create units by name through
 * loadUnit. The table pairs a name constant with create<UnitClass>, which news the unit with the
 * host's delegate. loadUnit walks the table from the start, builds the first match and hands the
 * raw pointer to the host, which then owns it.
 */
#include "plugin_simulation_interface.h"

#include <new>

#include "command_units.h"
#include "map_unit.h"
#include "path_unit.h"
#include "pose_units.h"
#include "state_writer.h"
#include "task_unit.h"
#include "tavrin/vocabulary/unit_variables.h"

namespace tavrin::units {

namespace {

// One instantiation per unit class gives the plain function pointer that the table's create field
// needs.
template <class UnitClass>
plugin::simulation::Unit* create(plugin::simulation::UnitDelegate& delegate) {
    return new UnitClass(delegate);
}

struct UnitType {
    const char* name;
    plugin::simulation::Unit* (*create)(plugin::simulation::UnitDelegate&);
};

// The names the host's programs know the units by; first match wins.
constexpr UnitType UnitTypes[] = {
    {vocabulary::connection_status::Name, create<ConnectionStatus>},
    {vocabulary::fix_poses::Name, create<FixPoses>},
    {vocabulary::pose_reader::Name, create<PoseReader>},
    {vocabulary::pose_writer::Name, create<PoseWriter>},
    {vocabulary::state_writer::Name, create<StateWriter>},
    {vocabulary::velocity_writer::Name, create<VelocityWriter>},
    {vocabulary::command::Name, create<Command>},
    {vocabulary::map::Name, create<Map>},
    {vocabulary::path::Name, create<Path>},
    {vocabulary::task::Name, create<Task>},
};

}  // namespace

// Every plug-in of this product describes itself the same way.
PluginSimulationInterface::PluginSimulationInterface()
    : plugin::simulation::Interface(
          {"VELK GmbH", "Tavrin Dader", "not specified", -1, -1, -1, -1}) {}

plugin::simulation::Unit* PluginSimulationInterface::loadUnit(
    const std::string& name, plugin::simulation::UnitDelegate& delegate) {
    for (const UnitType& type : UnitTypes) {
        if (name != type.name) continue;
        try {
            return type.create(delegate);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace tavrin::units
