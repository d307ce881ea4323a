#include "picture_markers.h"

namespace tavrin::demo {

namespace {

constexpr RobotColours Colours[] = {
    {"#9cc0f5", "#1f5fbf"}, {"#9fd8a8", "#1f7a33"}, {"#d2b0f0", "#7a36b8"}};

}  // namespace

RobotColours coloursOf(int robotId) {
    return Colours[(robotId % 3 + 3) % 3];
}

namespace mark {

std::string waypoint(const std::string& colour, int number) {
    // The number sits above right of the dot, on a white halo so that tracks do not hide it.
    return R"(<circle r="4" fill=")" + colour + R"("/><text x="6" y="-6" font-size="13" )" +
           R"(font-weight="bold" fill=")" + colour +
           R"(" stroke="white" stroke-width="3" paint-order="stroke">)" + std::to_string(number) +
           "</text>";
}

std::string startPose(const std::string& colour) {
    return R"(<path d="M0,-11 L11,0 L0,11 L-11,0 Z" fill="none" stroke=")" + colour +
           R"(" stroke-width="2"/>)";
}

std::string ballTarget(const std::string& colour) {
    return R"(<path d="M-8,0 H8 M0,-8 V8" stroke=")" + colour + R"(" stroke-width="2.5"/>)";
}

std::string garage(const std::string& colour) {
    return R"(<path d="M-9,8 V-2 L0,-10 L9,-2 V8 Z" fill="white" fill-opacity="0.6" stroke=")" +
           colour + R"(" stroke-width="2"/>)";
}

}  // namespace mark

}  // namespace tavrin::demo
