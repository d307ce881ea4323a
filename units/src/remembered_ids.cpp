#include "remembered_ids.h"

namespace tavrin::units {

Id freshRememberedId() {
    // Drawn with the host's atomic counter, never with a plain increment of it: the
    // device's threads make values while the host creates units, and a plain increment
    // racing with them could hand one id to a unit and to a device value as well. The
    // unit would then take that device write for one it had already forwarded and miss
    // it, or repeat an id across two writes and forward one of them twice.
    return Id::next();
}

InputForwarder::InputForwarder(std::initializer_list<Forward> forwards) : forwards_(forwards) {
    remembered_.reserve(forwards_.size());
    for (std::size_t i = 0; i < forwards_.size(); ++i) remembered_.push_back(freshRememberedId());
}

void InputForwarder::forward(const plugin::simulation::DeviceCallback& device,
                             plugin::simulation::DataCallback& unit) {
    // All reads come before the first write, so the values forwarded in one step are one
    // consistent reading of the device, whatever writing the unit's outputs sets off.
    std::vector<velk::core::variant::Variant> values;
    values.reserve(forwards_.size());
    for (const Forward& forward : forwards_)
        values.push_back(device.readInput(forward.deviceInput));

    for (std::size_t i = 0; i < forwards_.size(); ++i) {
        if (values[i].id() == remembered_[i]) continue;
        remembered_[i] = values[i].id();
        unit.writeOutput(forwards_[i].unitOutput, values[i]);
    }
}

void InputForwarder::reset() {
    for (Id& id : remembered_) id = Id::null;
}

}  // namespace tavrin::units
