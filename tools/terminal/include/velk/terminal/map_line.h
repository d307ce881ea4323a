#pragma once
// The one line `watch` prints for a map the device sent: every robot with its id and pose,
// then the device's task element, if the map carries one.
//
// Threads: any.

#include <string>

class TiXmlElement;

namespace velk::terminal {

// "map: robot 0 pose(1200, 800, 1.5708), robot 2 pose(300, 400, 0), task <Task><Idle /></Task>";
// "map: no robot" when none is in it. Raises what the map reader raises for a map it
// cannot read (velk::core::Exception and its kin, all std::exception).
std::string mapLine(const TiXmlElement& map);

}  // namespace velk::terminal
