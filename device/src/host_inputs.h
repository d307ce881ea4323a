#pragma once
// Writes a group of the device's inputs for the host, in the order given.
//
// Threads: the host thread, as every input write.

#include <initializer_list>
#include <utility>

#include "plugin/simulation/data_callback.h"

namespace tavrin::device {

inline void writeInputs(
    plugin::simulation::DataCallback& variables,
    std::initializer_list<std::pair<const char*, velk::core::variant::Variant>> inputs) {
    for (const auto& [name, value] : inputs) variables.writeInput(name, value);
}

}  // namespace tavrin::device
