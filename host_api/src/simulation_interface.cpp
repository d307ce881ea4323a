/*
 * Default simulation entry points: loadUnit and loadDevice return nullptr for any name.
 */
#include "plugin/simulation/interface.h"

namespace plugin::simulation {

Interface::~Interface() = default;

Unit* Interface::loadUnit(const std::string&, UnitDelegate&) {
    return nullptr;
}

Device* Interface::loadDevice(const std::string&, DeviceDelegate&, Device*) {
    return nullptr;
}

}  // namespace plugin::simulation
