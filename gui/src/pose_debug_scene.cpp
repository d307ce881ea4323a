/*
 * Keeps one pose trace as a capped deque of dot items the scene owns, placed through
 * scene_geometry, plus a hidden workspace rectangle made once here and later resized and shown by
 * setWorkspace.
 */
#include "pose_debug_scene.h"

PoseDebugScene::PoseDebugScene() {
    workspace_ = addRect(QRectF());
    workspace_->hide();
}

void PoseDebugScene::addTracePoint(const velk::navigation::Pose& pose) {
    if (pose.isNull) return;
    const auto cell = scene_geometry::traceCell(pose);
    const auto point = scene_geometry::scenePoint(pose);
    if (!cell || !point) return;
    // Only the last added cell is compared, so a return to an older cell adds a new point;
    // lastCell_ survives clearTrace, so after a clear a pose still in that cell adds nothing.
    if (hasLast_ && *cell == lastCell_) return;
    if (points_.size() == MaximumPoints) {
        delete points_.front();
        points_.pop_front();
    }
    QGraphicsEllipseItem* item = addEllipse(-2, -2, 4, 4, QPen(), QBrush(Qt::black));
    item->setPos(*point);
    points_.push_back(item);
    lastCell_ = *cell;
    hasLast_ = true;
}

void PoseDebugScene::setWorkspace(const velk::navigation::PoseList& corners) {
    const auto rect = scene_geometry::workspaceRect(corners);
    workspace_->setRect(rect.value_or(QRectF(0, 0, 0, 0)));
    workspace_->setVisible(rect.has_value());
}

void PoseDebugScene::clearTrace() {
    for (QGraphicsEllipseItem* point : points_) delete point;
    points_.clear();
}
