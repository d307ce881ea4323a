#include "plugin_simulation_interface.h"

#include <new>

#include "command_units.h"
#include "map_unit.h"
#include "path_unit.h"
#include "pose_units.h"
#include "state_writer.h"
#include "task_unit.h"

namespace tavrin::units {

namespace {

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
    {"VELK GmbH Tavrin Dader Connection Status", create<ConnectionStatus>},
    {"VELK GmbH Tavrin Dader Fix Poses", create<FixPoses>},
    {"VELK GmbH Tavrin Dader Pose Reader", create<PoseReader>},
    {"VELK GmbH Tavrin Dader Pose Writer", create<PoseWriter>},
    {"VELK GmbH Tavrin Dader State Writer", create<StateWriter>},
    {"VELK GmbH Tavrin Dader Velocity Writer", create<VelocityWriter>},
    {"VELK GmbH Tavrin Dader Command", create<Command>},
    {"VELK GmbH Tavrin Dader Map", create<Map>},
    {"VELK GmbH Tavrin Dader Path", create<Path>},
    {"VELK GmbH Tavrin Dader Task", create<Task>},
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
