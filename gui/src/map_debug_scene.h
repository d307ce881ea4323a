#pragma once
// The map debug drawing: the turned part, the balls, three robots with their headings
// and the workspace rectangle, placed from the device's debug variables.
//
// Threads: the GUI thread only. The scene owns its items; ball items are created on
// demand, never destroyed before the scene, and reused while hidden.

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <array>
#include <vector>

#include "velk/navigation/pose.h"
#include "velk/navigation/pose_list.h"

class MapDebugScene : public QGraphicsScene {
  public:
    static constexpr int Robots = 3;
    // A map may list any number of balls; more than this are not drawn, so that a bad
    // map cannot make the dialog create items without end.
    static constexpr std::size_t MaximumBalls = 1000;

    MapDebugScene();

    void setTurnedPart(const velk::navigation::Pose& pose);
    void setBalls(const velk::navigation::PoseList& poses);
    void setWorkspace(const velk::navigation::PoseList& corners);
    // An index above 2 is ignored.
    void setRobot(int index, const velk::navigation::Pose& pose);

    // Hides every item, the turned part and the balls at the origin.
    void hideAll();

    // The region holding everything drawn, in scene coordinates; empty when nothing is.
    QRectF drawingBounds() const;

    const QGraphicsEllipseItem& turnedPart() const { return *turnedPart_; }
    const std::vector<QGraphicsEllipseItem*>& balls() const { return balls_; }
    const QGraphicsEllipseItem& robotBody(int index) const { return *robotBodies_.at(index); }
    const QGraphicsEllipseItem& robotHeading(int index) const { return *robotHeadings_.at(index); }
    const QGraphicsRectItem& workspace() const { return *workspace_; }

  private:
    QGraphicsEllipseItem* addBall();

    QGraphicsEllipseItem* turnedPart_;
    std::vector<QGraphicsEllipseItem*> balls_;
    std::array<QGraphicsEllipseItem*, Robots> robotBodies_{};
    std::array<QGraphicsEllipseItem*, Robots> robotHeadings_{};
    QGraphicsRectItem* workspace_;
};
