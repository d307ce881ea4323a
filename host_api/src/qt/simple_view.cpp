#include "velk/qt/graphics/simple_view.h"

#include <QWheelEvent>
#include <cmath>

namespace velk::qt::graphics {

namespace {
// One wheel notch (120 units) zooms by about 20 %.
constexpr double ZoomPerWheelUnit = 1.0015;
// Beyond these scales the view's transform loses precision; the wheel stops there.
constexpr double SmallestScale = 1e-4;
constexpr double LargestScale = 1e4;
}  // namespace

SimpleView::SimpleView(QWidget* parent) : QGraphicsView(parent) {
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::Antialiasing);
}

void SimpleView::wheelEvent(QWheelEvent* event) {
    const double factor = std::pow(ZoomPerWheelUnit, event->angleDelta().y());
    const double scaled = transform().m11() * factor;
    if (scaled >= SmallestScale && scaled <= LargestScale) scale(factor, factor);
    event->accept();
}

}  // namespace velk::qt::graphics
