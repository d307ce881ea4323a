#pragma once
// The GUI plug-in's interface object: gives the host the dialog of the device
// "VELK GmbH Tavrin Dader".

#include "plugin/gui/interface.h"

class PluginGuiInterface : public plugin::gui::Interface {
  public:
    static constexpr const char* DeviceName = "VELK GmbH Tavrin Dader";
    static constexpr const char* WidgetName = "dialog";

    PluginGuiInterface();

    // The dialog for exactly these names (compared byte by byte); null for any other
    // name or when the dialog cannot be built. A probe creates nothing.
    plugin::gui::DeviceWidget* loadDeviceWidget(const std::string& deviceName,
                                                const std::string& widgetName,
                                                plugin::gui::DeviceDelegate& delegate,
                                                bool probe) override;
};
