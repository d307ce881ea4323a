/*
 * Makes every item of the map debug drawing once, all hidden, and afterwards only moves, shows or
 * hides them. Each setter turns device poses into scene points through scene_geometry, and a null
 * pose or one with no scene point hides its item. Ball items grow on demand up to MaximumBalls and
 * are reused after that. The Z values stack the turned part and the balls (2) under the robot
 * bodies (3), with the heading wedges (4) on top. drawingBounds collects the visible workspace,
 * balls and robot bodies for the page's Show all button.
 */
#include "map_debug_scene.h"

#include <QTransform>
#include <cmath>

#include "scene_geometry.h"

namespace {

// The disc is centred on the item's origin, so setPos puts its centre on the point; for example,
// radius 10 gives the rectangle (-10, -10, 20, 20).
QGraphicsEllipseItem* makeDisc(QGraphicsScene& scene, qreal radius, const QColor& colour,
                               qreal z) {
    auto* item = scene.addEllipse(-radius, -radius, 2 * radius, 2 * radius, QPen(colour),
                                  QBrush(colour, Qt::SolidPattern));
    item->setZValue(z);
    item->hide();
    return item;
}

// Places an item at the pose's scene point and shows it when `visible`; a pose that
// cannot be placed hides it where it was.
void place(QGraphicsItem& item, const velk::navigation::Pose& pose, bool visible) {
    const auto point = scene_geometry::scenePoint(pose);
    if (point) item.setPos(*point);
    // An item whose pose has no scene point stays hidden whatever `visible` says.
    item.setVisible(visible && point.has_value());
}

}  // namespace

MapDebugScene::MapDebugScene() {
    turnedPart_ = makeDisc(*this, 10, Qt::black, 2);
    const QColor body(0, 0, 255, 127);
    QColor heading(Qt::darkBlue);
    heading.setAlpha(127);
    for (int i = 0; i < Robots; ++i) {
        robotBodies_[i] = makeDisc(*this, 8, body, 3);
        robotHeadings_[i] = makeDisc(*this, 8, heading, 4);
        // A 60 degree wedge centred on the heading (angles in sixteenths of a degree).
        robotHeadings_[i]->setStartAngle(-480);
        robotHeadings_[i]->setSpanAngle(960);
    }
    // The workspace starts as an empty, hidden rectangle until setWorkspace gets corners that make
    // one.
    workspace_ = addRect(QRectF());
    workspace_->hide();
}

QGraphicsEllipseItem* MapDebugScene::addBall() {
    balls_.push_back(makeDisc(*this, 6, Qt::red, 2));
    return balls_.back();
}

void MapDebugScene::setTurnedPart(const velk::navigation::Pose& pose) {
    place(*turnedPart_, pose, !pose.isNull);
}

void MapDebugScene::setBalls(const velk::navigation::PoseList& poses) {
    // For example, 1200 poses draw only the first 1000.
    const std::size_t drawn = std::min(poses.size(), MaximumBalls);
    while (balls_.size() < drawn) addBall();
    for (std::size_t i = 0; i < drawn; ++i) place(*balls_[i], poses[i], !poses[i].isNull);
    // Ball items left over from a longer earlier list go back to the origin, hidden, ready for
    // reuse.
    for (std::size_t i = drawn; i < balls_.size(); ++i) {
        balls_[i]->setPos(0, 0);
        balls_[i]->hide();
    }
}

void MapDebugScene::setWorkspace(const velk::navigation::PoseList& corners) {
    const auto rect = scene_geometry::workspaceRect(corners);
    // With no rectangle, the item shrinks to zero size and is hidden.
    workspace_->setRect(rect.value_or(QRectF(0, 0, 0, 0)));
    workspace_->setVisible(rect.has_value());
}

void MapDebugScene::setRobot(int index, const velk::navigation::Pose& pose) {
    // Negative indices are ignored too.
    if (index < 0 || index >= Robots) return;
    place(*robotBodies_[index], pose, !pose.isNull);
    QGraphicsEllipseItem& heading = *robotHeadings_[index];
    // A heading missing or not finite, such as NaN, hides the wedge even when the body is shown.
    const bool headingKnown = pose.hasOrientation && std::isfinite(pose.orientation);
    if (headingKnown) {
        place(heading, pose, !pose.isNull);
        // The scene's y axis points down, so a turn to the left is drawn clockwise.
        QTransform turn;
        // Orientation 0 leaves the wedge centred on the scene's +x axis.
        turn.rotateRadians(-pose.orientation, Qt::ZAxis);
        heading.setTransform(turn);
    } else {
        heading.hide();
    }
}

void MapDebugScene::hideAll() {
    // The turned part is hidden here directly rather than through setTurnedPart, so it returns to
    // the origin.
    turnedPart_->setPos(0, 0);
    turnedPart_->hide();
    // An empty list moves every ball item to the origin and hides it.
    setBalls(velk::navigation::PoseList());
    setWorkspace(velk::navigation::PoseList());
    for (int i = 0; i < Robots; ++i) setRobot(i, velk::navigation::Pose());
}

QRectF MapDebugScene::drawingBounds() const {
    QRectF bounds;
    auto include = [&bounds](const QGraphicsItem& item) {
        // Only visible items count; the turned part and the heading wedges are never included.
        if (item.isVisible()) bounds |= item.sceneBoundingRect();
    };
    include(*workspace_);
    for (const QGraphicsEllipseItem* ball : balls_) include(*ball);
    for (const QGraphicsEllipseItem* body : robotBodies_) include(*body);
    return bounds;
}
