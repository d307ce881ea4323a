#include "map_unit.h"

#include "device_copy.h"

namespace tavrin::units {

Map::Map(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      world_({{"workspaceulx", "workspaceulx"},
              {"workspaceuly", "workspaceuly"},
              {"workspacelrx", "workspacelrx"},
              {"workspacelry", "workspacelry"},
              {"ballvisible", "ballvisible"},
              {"ballpose", "ballpose"},
              {"drehteilpose", "drehteilpose"},
              {"drehteilradius", "drehteilradius"}}) {}

void Map::reset() {
    world_.reset();
}

void Map::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    copyToDevice(*this, *device, "triggerballsearch", "triggerballsearch");
    world_.forward(*device, *this);
}

}  // namespace tavrin::units
