#pragma once
// A view for a graphics scene that the user zooms with the wheel (about the point under
// the mouse) and pans by dragging.
//
// Threads: the GUI thread only.

#include <QGraphicsView>

namespace velk::qt::graphics {

class SimpleView : public QGraphicsView {
  public:
    explicit SimpleView(QWidget* parent = nullptr);

  protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace velk::qt::graphics
