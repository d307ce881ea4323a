#pragma once
// The interface object of a GUI plug-in, handed out by its exported entry
// `pluginGuiInterface`.

#include <cstdint>
#include <string>

#include "plugin/plugin/plugin.h"
#include "plugin/simulation/unit.h"

namespace plugin::gui {

class DeviceDelegate;
class DeviceWidget;
class PluginWidget;

// What a loader answers to a probe it serves: not null, and no widget behind it. The
// host never shows or destroys it.
inline DeviceWidget* const ProbeAnswer = reinterpret_cast<DeviceWidget*>(std::uintptr_t{1});

// Threads: the GUI thread. Loaders return a new widget owned by the host, or null for
// names the plug-in does not serve. With `probe` set a loader only says whether it
// serves the names and creates nothing.
class Interface : public plugin::Interface {
  public:
    using plugin::Interface::Interface;

    virtual PluginWidget* loadUnitWidget(const std::string& /*unitName*/,
                                         const std::string& /*widgetName*/,
                                         ::plugin::simulation::UnitDelegate& /*delegate*/,
                                         bool /*probe*/) {
        return nullptr;
    }
    virtual DeviceWidget* loadDeviceWidget(const std::string& /*deviceName*/,
                                           const std::string& /*widgetName*/,
                                           DeviceDelegate& /*delegate*/, bool /*probe*/) {
        return nullptr;
    }
};

// Signature of the exported entry: stores the plug-in's one static interface in *out.
using EntryFunction = void (*)(Interface** out);
constexpr const char* EntrySymbol = "pluginGuiInterface";

}  // namespace plugin::gui
