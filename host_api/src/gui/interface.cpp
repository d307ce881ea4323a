/*
 * Default GUI plug-in entry points: both loaders return nullptr for any name, which is the answer
 * of an interface that offers no unit or device widgets.
 */
#include "plugin/gui/interface.h"

namespace plugin::gui {

Interface::~Interface() = default;

PluginWidget* Interface::loadUnitWidget(const std::string&, const std::string&,
                                        ::plugin::simulation::UnitDelegate&, bool) {
    return nullptr;
}

DeviceWidget* Interface::loadDeviceWidget(const std::string&, const std::string&,
                                          DeviceDelegate&, bool) {
    return nullptr;
}

}  // namespace plugin::gui
