#pragma once
// Reading the device's debug state variables out of a history bundle.

#include <optional>
#include <string>

#include "plugin/gui/history.h"

// The newest value of a state variable as a T, or none when the bundle carries no
// history for it. A value of another type (or none) reads as a default T: the null pose
// or an empty pose list.
template <class T>
std::optional<T> latestState(const plugin::gui::HistoryBundle& bundle, const std::string& name) {
    const plugin::gui::VariableHistoryBuffer* history = bundle.getStateVariableHistory(name);
    if (!history) return std::nullopt;
    return history->last().value<T>();
}
