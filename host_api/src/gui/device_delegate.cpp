/*
 * Default handlers for a GUI device delegate: property reads give an empty Variant, while property
 * writes and transaction bounds have no effect.
 */
#include "plugin/gui/device_delegate.h"

namespace plugin::gui {

Variant DeviceDelegate::readProperty(VariableKind, const std::string&, const std::string&) const {
    return Variant();
}
void DeviceDelegate::writeProperty(VariableKind, const std::string&, const std::string&,
                                   const Variant&) {}
void DeviceDelegate::beginTransaction() {}
void DeviceDelegate::endTransaction() {}

}  // namespace plugin::gui
