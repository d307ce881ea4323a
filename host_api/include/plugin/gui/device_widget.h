#pragma once
// A widget for one device: the host's device interface plus the device's link state and
// its direct switches.
//
// Threads: the GUI thread only. Ownership: the host owns the widget and its delegate; the
// delegate outlives the widget.

#include "plugin/gui/device_interface.h"
#include "plugin/gui/plugin_widget.h"

namespace plugin::gui {

class DeviceWidget : public PluginWidget, public DeviceInterface {
    Q_OBJECT

  public:
    DeviceWidget(DeviceDelegate& delegate, QWidget* parent);

    bool isConnected() const;
    // Asks the device to run one of its direct commands; see DeviceDelegate::directExec.
    void simulationDirectExec(const Variant& command, const Variant& value);
};

}  // namespace plugin::gui
