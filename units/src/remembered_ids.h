#pragma once
// The ids a unit remembers of the device inputs it forwards, and the forwarding itself:
// a device input reaches the unit's output once per device write, told by the value's id,
// so an equal value written again is forwarded again and an unwritten one is not.
//
// Threads: the host's simulation thread only (a unit's constructor, reset and step).
// Takes no locks and never blocks. Owned by the one unit it serves, as a member.

#include <initializer_list>
#include <string>
#include <vector>

#include "plugin/simulation/data_callback.h"

namespace tavrin::units {

using velk::core::variant::Id;

// An id that no value has carried yet, for a unit to remember at construction so that
// its first step forwards whatever the device holds.
Id freshRememberedId();

// One forwarded device input and the unit output it goes to (the same name for most).
struct Forward {
    std::string deviceInput;
    std::string unitOutput;
};

class InputForwarder {
  public:
    // Draws one fresh remembered id per entry, in the order given.
    explicit InputForwarder(std::initializer_list<Forward> forwards);

    // Reads every device input in order first, then writes each value whose id differs
    // from its remembered id, unchanged, to its unit output, in the same order.
    void forward(const plugin::simulation::DeviceCallback& device,
                 plugin::simulation::DataCallback& unit);
    // Forgets what was forwarded: afterwards every input whose value carries an id
    // other than the null id goes out again in the next forward.
    void reset();

  private:
    std::vector<Forward> forwards_;
    std::vector<Id> remembered_;
};

}  // namespace tavrin::units
