#pragma once
// The marks of the demo's pictures, drawn in pixels around the origin so that the same
// mark serves on the workspace and in the legend.

#include <string>

namespace tavrin::demo {

// Robot `robotId`'s hue: light for its track as the camera saw it, dark for its track as
// its device fused it and for its markers.
struct RobotColours {
    const char* light;
    const char* dark;
};
RobotColours coloursOf(int robotId);

namespace mark {

// A waypoint: a dot with its number in driving order beside it.
std::string waypoint(const std::string& colour, int number);
std::string startPose(const std::string& colour);
std::string ballTarget(const std::string& colour);
std::string garage(const std::string& colour);

}  // namespace mark

}  // namespace tavrin::demo
