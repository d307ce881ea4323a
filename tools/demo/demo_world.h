#pragma once
// The world a demo runs in, as the observer's scenario gives it, and what the demo's
// options must satisfy in it before anything starts: every robot taking part stands in
// it, and every robot's square path stays inside the workspace, out of the turned part
// and clear of its neighbour's square.
//
// Threads: plain values and functions of their arguments; any thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "terminal_posts.h"
#include "velk/math/vector.h"

namespace tavrin::demo {

struct RobotPlace {
    velk::math::Vector2f position;
    float heading = 0;
};

struct DemoWorld {
    velk::math::Vector2f workspace0, workspace1;
    float robotRadius = 0;
    // Where each robot of the world stands at the start: its garage.
    std::map<int, RobotPlace> robots;
    std::optional<velk::math::Vector2f> turnedPart;
    float turnedPartRadius = 0;
};

// The corners of the square of side `side` a robot drives from `post`, in driving order:
// along x, up, back, and down to the start pose again.
std::vector<velk::math::Vector2f> squareCorners(const TerminalPost& post, float side);

// The world of the scenario file at `path`; throws UsageError when it cannot be read as one.
DemoWorld readDemoWorld(const std::string& path);

// Why squares of side `side` from the posts of robots 0 to `robots` - 1 cannot be driven
// in `world`; none when they can.
std::optional<std::string> squareProblem(const DemoWorld& world, int robots, float side);

// The largest whole side below `limit` that every smaller side fits as well; 0 when none.
int largestSquare(const DemoWorld& world, int robots, int limit);

}  // namespace tavrin::demo
