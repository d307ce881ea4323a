#pragma once
// What the host hands a device widget with each periodic update: the recent values of
// the device's variables, by kind and name.
//
// Threads: the host builds a bundle and hands it to widgets on the GUI thread; a bundle
// and its buffers are read there and not kept beyond the update.

#include <cstddef>
#include <deque>
#include <map>
#include <string>

#include "velk/core/variant.h"

namespace plugin::gui {

using velk::core::variant::Variant;

// The values one variable took, oldest first, up to a fixed number.
class VariableHistoryBuffer {
  public:
    explicit VariableHistoryBuffer(std::size_t capacity = 64);

    // Adds a value, dropping the oldest one when the buffer is full.
    void append(const Variant& value);
    // The most recent value; empty while nothing was appended.
    Variant last() const;
    std::size_t size() const;

  private:
    std::size_t capacity_;
    std::deque<Variant> values_;
};

// The buffers one update carries. The host owns the buffers; the bundle only names them.
class HistoryBundle {
  public:
    // The buffer of a variable, or null when this update carries none for it.
    const VariableHistoryBuffer* getConfigVariableHistory(const std::string& name) const;
    const VariableHistoryBuffer* getStateVariableHistory(const std::string& name) const;

    void addConfigVariableHistory(const std::string& name, const VariableHistoryBuffer& buffer);
    void addStateVariableHistory(const std::string& name, const VariableHistoryBuffer& buffer);

  private:
    std::map<std::string, const VariableHistoryBuffer*> config_;
    std::map<std::string, const VariableHistoryBuffer*> state_;
};

}  // namespace plugin::gui
