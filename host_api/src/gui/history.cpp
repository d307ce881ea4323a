/*
 * Keeps bounded histories of one variable's values, plus a bundle that looks up such histories by
 * name for GUI updates. The bundle stores only pointers to the buffers it is given, so every
 * buffer must stay alive while the bundle is read.
 */
#include "plugin/gui/history.h"

namespace plugin::gui {

// A capacity of 0 becomes 1, so the buffer can always hold at least the latest value.
VariableHistoryBuffer::VariableHistoryBuffer(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1) {}

void VariableHistoryBuffer::append(const Variant& value) {
    // When full, the oldest value is dropped first. With capacity 3, appending a, b, c, d leaves
    // b, c, d.
    if (values_.size() == capacity_) values_.pop_front();
    values_.push_back(value);
}

std::size_t VariableHistoryBuffer::size() const {
    return values_.size();
}

// An empty buffer gives an empty Variant whose id is null.
Variant VariableHistoryBuffer::last() const {
    return values_.empty() ? Variant() : values_.back();
}

namespace {
const VariableHistoryBuffer* find(const std::map<std::string, const VariableHistoryBuffer*>& buffers,
                                  const std::string& name) {
    const auto it = buffers.find(name);
    // An unknown name gives nullptr, which callers must check.
    return it == buffers.end() ? nullptr : it->second;
}
}  // namespace

const VariableHistoryBuffer* HistoryBundle::getConfigVariableHistory(const std::string& name) const {
    return find(config_, name);
}

const VariableHistoryBuffer* HistoryBundle::getStateVariableHistory(const std::string& name) const {
    return find(state_, name);
}

void HistoryBundle::addConfigVariableHistory(const std::string& name,
                                             const VariableHistoryBuffer& buffer) {
    // Adding the same name again replaces the earlier buffer pointer.
    config_[name] = &buffer;
}

void HistoryBundle::addStateVariableHistory(const std::string& name,
                                            const VariableHistoryBuffer& buffer) {
    state_[name] = &buffer;
}

}  // namespace plugin::gui
