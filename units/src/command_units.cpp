#include "command_units.h"

#include "device_copy.h"

namespace tavrin::units {

ConnectionStatus::ConnectionStatus(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      link_({{"connected", "connected"}, {"terminal_connected", "terminal_connected"}}) {}

void ConnectionStatus::reset() {
    link_.reset();
}

void ConnectionStatus::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    link_.forward(*device, *this);
    copyToDevice(*this, *device, "disconnect_terminal", "disconnect_terminal");
}

Command::Command(plugin::simulation::UnitDelegate& delegate)
    : Unit(delegate, plugin::simulation::UnitBehaviorDevice),
      commands_({{"acquireRobot", "acquireRobot"},
                 {"releaseRobot", "releaseRobot"},
                 {"drivePath", "drivePath"},
                 {"objectFetch", "objectFetch"},
                 {"stop", "stop"}}) {}

void Command::reset() {
    commands_.reset();
}

void Command::step() {
    plugin::simulation::DeviceCallback* device = getDeviceCallback();
    if (!device) return;
    commands_.forward(*device, *this);
}

}  // namespace tavrin::units
