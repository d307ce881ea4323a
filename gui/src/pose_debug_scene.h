#pragma once
// One pose trace: a small black point per 10 x 10 world-unit cell the pose enters, and
// optionally the workspace rectangle behind it.
//
// Threads: the GUI thread only. The scene owns its items.

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <deque>

#include "scene_geometry.h"

class PoseDebugScene : public QGraphicsScene {
  public:
    // Traces grow for the life of the dialog; beyond this many points the oldest go, so
    // that a robot driving (or a map jumping) for days cannot exhaust memory.
    static constexpr std::size_t MaximumPoints = 20000;

    PoseDebugScene();

    // Adds a point unless the pose is null, cannot be placed, or lies in the cell of the
    // last point added.
    void addTracePoint(const velk::navigation::Pose& pose);
    void setWorkspace(const velk::navigation::PoseList& corners);
    // Removes every trace point; the workspace and the last cell stay.
    void clearTrace();

    std::size_t tracePoints() const { return points_.size(); }
    const std::deque<QGraphicsEllipseItem*>& points() const { return points_; }
    const QGraphicsRectItem& workspace() const { return *workspace_; }

  private:
    scene_geometry::Cell lastCell_;
    bool hasLast_ = false;
    QGraphicsRectItem* workspace_;
    std::deque<QGraphicsEllipseItem*> points_;
};
