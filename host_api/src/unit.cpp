/*
 * Holds the host delegate of a unit and the Unit base built on it. The delegate owns the unit's
 * variable store and an optional device callback. The unit's DataCallback is bound to that store,
 * and getDeviceCallback returns the delegate's device pointer, which is null when the unit has no
 * device. By default reset and stop do nothing and the variant name is empty.
 */
#include "plugin/simulation/unit.h"

namespace plugin::simulation {

UnitDelegate::UnitDelegate(DeviceCallback* device) : device_(device) {}

VariableStore& UnitDelegate::variables() {
    return variables_;
}
DeviceCallback* UnitDelegate::deviceCallback() const {
    return device_;
}

Unit::Unit(UnitDelegate& delegate, UnitBehavior_t behavior)
    : DataCallback(delegate.variables()), delegate_(delegate), behavior_(behavior) {}

Unit::~Unit() = default;

void Unit::reset() {}
void Unit::stop() {}
std::string Unit::getVariantName() const {
    return std::string();
}

DeviceCallback* Unit::getDeviceCallback() const {
    return delegate_.deviceCallback();
}

UnitBehavior_t Unit::behavior() const {
    return behavior_;
}

}  // namespace plugin::simulation
