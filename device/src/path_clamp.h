#pragma once
// Paths from the terminals as the host program gets them: every point is kept inside the
// workspace, away from its edges by the configured margin, so that a terminal cannot send
// the robot into a wall or out of the camera's view.
//
// Threads: any thread; the caller serialises access to the list (the device's path mutex).
// Nothing here blocks.

#include <optional>

#include "velk/math/vector.h"
#include "velk/navigation/pose_list.h"

// The workspace as last published to the program. In map coordinates the upper-left
// corner has the larger y.
struct WorkspaceCorners {
    velk::math::Vector2f upperLeft;
    velk::math::Vector2f lowerRight;
};

// Moves each point of `path` that lies outside the workspace shrunk by `margin` onto its
// nearest edge. On an axis where the workspace is narrower than twice the margin the point
// goes to the middle. Without a workspace (no map seen yet) the points stay where they are:
// a bound of nothing would pull them all onto one spot. Either way every pose becomes a
// bare waypoint: orientation 0, not null, no orientation. `path` is detached first, so a
// list shared with the caller's copy stays as it was.
void clampPath(velk::navigation::PoseList& path, const std::optional<WorkspaceCorners>& workspace,
               float margin);
