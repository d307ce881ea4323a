#pragma once
// Where the debug views draw world positions: a world point (x, y) lies at scene point
// (x / 10, -y / 10), so one scene unit is ten world units and y points up on screen.
//
// Positions come from maps the network sent. Non-finite ones are not drawn at all, and
// huge ones are drawn at the edge of a bounded world, so that no conversion to an
// integer overflows and no item lands where the scene cannot index it.

#include <QPointF>
#include <QRectF>
#include <optional>

#include "velk/navigation/pose.h"
#include "velk/navigation/pose_list.h"

namespace scene_geometry {

// Positions are clamped into [-WorldLimit, WorldLimit] on both axes.
constexpr float WorldLimit = 1e7f;

// The scene point of a pose's position; none when a coordinate is not finite.
std::optional<QPointF> scenePoint(const velk::navigation::Pose& pose);

// The workspace rectangle from its two corner poses: left x1 / 10, top -(y1 / 10),
// width (x2 - x1) / 10, height -((y2 - y1) / 10), in single precision. None unless the
// list holds exactly two poses, neither null nor with a non-finite coordinate.
std::optional<QRectF> workspaceRect(const velk::navigation::PoseList& corners);

// The 10 x 10 world-unit cell a pose lies in: each coordinate truncated to an integer,
// then divided by 10 rounding toward zero. None when a coordinate is not finite.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
};
std::optional<Cell> traceCell(const velk::navigation::Pose& pose);

}  // namespace scene_geometry
