#include "plugin_gui_interface.h"

#include <cstdint>
#include <new>

#include "dialog.h"
#include "tavrin/vocabulary/plugin_entry.h"

PluginGuiInterface::PluginGuiInterface()
    : plugin::gui::Interface(plugin::plugin::PluginInfo{"VELK GmbH", "Tavrin Dader",
                                                        "not specified", -1, -1, -1, -1}) {}

plugin::gui::DeviceWidget* PluginGuiInterface::loadDeviceWidget(
    const std::string& deviceName, const std::string& widgetName,
    plugin::gui::DeviceDelegate& delegate, bool probe) {
    if (deviceName != DeviceName || widgetName != WidgetName) return nullptr;
    // The contract's answer to a probe: the value 1, a widget that does not exist.
    if (probe) return reinterpret_cast<plugin::gui::DeviceWidget*>(std::uintptr_t{1});
    try {
        return new Dialog(delegate);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

TAVRIN_PLUGIN_ENTRY void pluginGuiInterface(plugin::gui::Interface** out) {
    // Built on the first call, destroyed when the host unloads the plug-in.
    static PluginGuiInterface instance;
    *out = &instance;
}
