// A plug-in that reaches past the host contract: it writes straight into its delegate's
// variable store instead of using its own variable access. The symbol check must refuse it.

#include "plugin/simulation/device_delegate.h"

extern "C" __attribute__((visibility("default"))) void writeBehindTheDevicesBack(
    plugin::simulation::DeviceDelegate& delegate) {
    delegate.variables().write(plugin::simulation::VariableKind::Input, "connected", true);
}
