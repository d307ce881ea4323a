#pragma once
// Where the terminal that acquires each robot of the demo wants it: its start pose and its
// ball target, written into the robot's device configuration so that the demo does not
// depend on defaults. Robot N is acquired by terminal N + 1.

namespace tavrin::demo {

struct TerminalPost {
    int terminalId;
    float startX, startY;
    float targetX, targetY;
};

constexpr int MaxRobots = 3;

constexpr TerminalPost Posts[MaxRobots] = {
    {1, 1000, 1500, 3500, 700}, {2, 2000, 1500, 3500, 1400}, {3, 3000, 1500, 3500, 2100}};

// The device keeps every waypoint this far inside the workspace (its setting
// "workspacemargin", which the demo writes into each robot's configuration).
constexpr float WorkspaceMargin = 250;

}  // namespace tavrin::demo
