/*
 * Builds two units on InputForwarder, which writes a device input to the unit's output only when
 * the value's id differs from the one it remembered, so each device write goes out once. Both
 * steps return early while getDeviceCallback gives null, and then leave every remembered id as it
 * was.
 */
#include "command_units.h"

#include "device_copy.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::units {

namespace input = vocabulary::input;
namespace output = vocabulary::output;

ConnectionStatus::ConnectionStatus(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      link_({{input::Connected, input::Connected},
             {input::TerminalConnected, input::TerminalConnected}}) {}

void ConnectionStatus::reset() {
    link_.reset();
}

void ConnectionStatus::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    link_.forward(*device, *this);
    copyToDevice(*this, *device, output::DisconnectTerminal, output::DisconnectTerminal);
}

Command::Command(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      commands_({{input::AcquireRobot, input::AcquireRobot},
                 {input::ReleaseRobot, input::ReleaseRobot},
                 {input::DrivePath, input::DrivePath},
                 {input::ObjectFetch, input::ObjectFetch},
                 {input::Stop, input::Stop}}) {}

void Command::reset() {
    // After a reset, a pulse the device still holds goes out again in the next step, because its
    // id no longer matches the nulled remembered id.
    commands_.reset();
}

void Command::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    commands_.forward(*device, *this);
}

}  // namespace tavrin::units
