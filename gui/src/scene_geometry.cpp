/*
 * Converts pose positions to scene coordinates: bounded checks each coordinate is finite and
 * clamps it, then it is scaled by a tenth with y negated; a non-finite coordinate gives no result.
 */
#include "scene_geometry.h"

#include <algorithm>
#include <cmath>

namespace scene_geometry {

namespace {

std::optional<float> bounded(float coordinate) {
    // The finiteness check comes first because std::clamp passes NaN through unchanged.
    if (!std::isfinite(coordinate)) return std::nullopt;
    return std::clamp(coordinate, -WorldLimit, WorldLimit);
}

}  // namespace

std::optional<QPointF> scenePoint(const velk::navigation::Pose& pose) {
    const auto x = bounded(pose.position[0]);
    const auto y = bounded(pose.position[1]);
    if (!x || !y) return std::nullopt;
    return QPointF(*x / 10.f, -(*y / 10.f));
}

std::optional<QRectF> workspaceRect(const velk::navigation::PoseList& corners) {
    if (corners.size() != 2 || corners[0].isNull || corners[1].isNull) return std::nullopt;
    const auto x1 = bounded(corners[0].position[0]);
    const auto y1 = bounded(corners[0].position[1]);
    const auto x2 = bounded(corners[1].position[0]);
    const auto y2 = bounded(corners[1].position[1]);
    if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
    const float left = *x1 / 10.f;
    const float top = -(*y1 / 10.f);
    const float width = (*x2 - *x1) / 10.f;
    const float height = -((*y2 - *y1) / 10.f);
    return QRectF(left, top, width, height);
}

std::optional<Cell> traceCell(const velk::navigation::Pose& pose) {
    const auto x = bounded(pose.position[0]);
    const auto y = bounded(pose.position[1]);
    if (!x || !y) return std::nullopt;
    // For example, position (-25.9, 34) truncates to (-25, 34) and gives cell (-2, 3); the clamp
    // keeps the int conversion in range.
    return Cell{static_cast<int>(*x) / 10, static_cast<int>(*y) / 10};
}

}  // namespace scene_geometry
