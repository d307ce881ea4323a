/*
 * A plug-in widget that is also a DeviceInterface on the same delegate; its connection query and
 * direct commands go straight to that delegate.
 */
#include "plugin/gui/device_widget.h"

namespace plugin::gui {

DeviceWidget::DeviceWidget(DeviceDelegate& delegate, QWidget* parent)
    : PluginWidget(parent), DeviceInterface(delegate) {}

bool DeviceWidget::isConnected() const {
    return deviceDelegate().isConnected();
}

void DeviceWidget::simulationDirectExec(const Variant& command, const Variant& value) {
    deviceDelegate().directExec(command, value);
}

}  // namespace plugin::gui
