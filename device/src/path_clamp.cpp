/*
 * Holds each path point inside the workspace shrunk by a margin, using one Bounds interval per
 * axis, and strips every pose to a bare waypoint whether or not a workspace is known.
 */
#include "path_clamp.h"

namespace {

// The interval a coordinate is held in; crossed bounds meet in the middle.
class Bounds {
  public:
    Bounds(float low, float high) : low_(low), high_(high) {
        // A margin of 6 on an x range of 0..10 gives the bounds 6..4, which cross, so both become
        // 5.
        if (low_ > high_) low_ = high_ = (low + high) / 2;
    }
    float clamped(float value) const {
        if (value < low_) return low_;
        if (value > high_) return high_;
        return value;
    }

  private:
    float low_;
    float high_;
};

}  // namespace

void clampPath(velk::navigation::PoseList& path, const std::optional<WorkspaceCorners>& workspace,
               float margin) {
    std::optional<Bounds> x;
    std::optional<Bounds> y;
    if (workspace) {
        x.emplace(workspace->upperLeft.x() + margin, workspace->lowerRight.x() - margin);
        // The lower-right corner has the smaller y, so it gives the low bound.
        y.emplace(workspace->lowerRight.y() + margin, workspace->upperLeft.y() - margin);
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        velk::navigation::Pose pose = path[i];
        if (workspace) {
            pose.position =
                velk::math::Vector2f(x->clamped(pose.position.x()), y->clamped(pose.position.y()));
        }
        pose.orientation = 0;
        pose.isNull = false;
        pose.hasOrientation = false;
        path.set(i, pose);
    }
}
