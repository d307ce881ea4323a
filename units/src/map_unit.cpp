/*
 * Builds the map unit. Eight device inputs go through one InputForwarder to outputs of the same
 * names, each only when its value carries a new id, while the ball-search request is copied to the
 * device in every step.
 */
#include "map_unit.h"

#include "device_copy.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::units {

namespace input = vocabulary::input;
namespace output = vocabulary::output;

Map::Map(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      world_({{input::WorkspaceUpperLeftX, input::WorkspaceUpperLeftX},
              {input::WorkspaceUpperLeftY, input::WorkspaceUpperLeftY},
              {input::WorkspaceLowerRightX, input::WorkspaceLowerRightX},
              {input::WorkspaceLowerRightY, input::WorkspaceLowerRightY},
              {input::BallVisible, input::BallVisible},
              {input::BallPose, input::BallPose},
              {input::TurnedPartPose, input::TurnedPartPose},
              {input::TurnedPartRadius, input::TurnedPartRadius}}) {}

void Map::reset() {
    world_.reset();
}

void Map::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    // Runs before the forward and does not depend on it, so the request reaches the device in
    // every step that has a device, even when no map value changed.
    copyToDevice(*this, *device, output::TriggerBallSearch, output::TriggerBallSearch);
    world_.forward(*device, *this);
}

}  // namespace tavrin::units
