#pragma once
// Scenario files: the world the observer starts from, written as the device's own map
// document (element "Map" with "Workspace" and "Objects"), so that a map saved from a
// device or a recording can serve as a scenario as it is.
//
// Threads: any; nothing is shared between calls.

#include <stdexcept>
#include <string>

#include "velk/vandrel/math/geometry2d/map.h"

namespace tavrin::observer {

// Why a scenario could not be used; the message names the file and the cause.
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a scenario from `text` (`origin` names it in messages). Raises ScenarioError when
// the text does not parse, its top element is not "Map", or the map reader rejects it.
velk::vandrel::math::geometry2d::MapPtr parseScenario(const std::string& text,
                                                      const std::string& origin);
// The same for the file at `path`; a file that cannot be read raises ScenarioError too.
velk::vandrel::math::geometry2d::MapPtr loadScenario(const std::string& path);

}  // namespace tavrin::observer
