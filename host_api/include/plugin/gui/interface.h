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

// What a loader answers to a probe it serves, the value 1: not null, and no widget behind
// it. The host never shows or destroys it. This name is this host's; plug-ins spell the
// value out.
inline DeviceWidget* const ProbeAnswer = reinterpret_cast<DeviceWidget*>(std::uintptr_t{1});

// Slots, in order: destructor, init, deinit, loadUnitWidget, loadDeviceWidget.
// Threads: the GUI thread. Loaders return a new widget owned by the host, or null for
// names the plug-in does not serve; the base ones serve none. With `probe` set a loader
// only says whether it serves the names and creates nothing.
class Interface : public plugin::Interface {
  public:
    using plugin::Interface::Interface;
    ~Interface() override;

    virtual PluginWidget* loadUnitWidget(const std::string& unitName,
                                         const std::string& widgetName,
                                         ::plugin::simulation::UnitDelegate& delegate,
                                         bool probe);
    virtual DeviceWidget* loadDeviceWidget(const std::string& deviceName,
                                           const std::string& widgetName,
                                           DeviceDelegate& delegate, bool probe);
};

// The exported entry, as the host looks it up: it stores the plug-in's one static
// interface in *out.
using EntryFunction = void (*)(Interface** out);
constexpr const char* EntrySymbol = "pluginGuiInterface";

}  // namespace plugin::gui
