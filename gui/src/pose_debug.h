#pragma once
// The "Pose debug" page: traces of the odometry, camera and fused ("real") poses the
// device publishes while its pose debug output is switched on with the page's "Enable"
// box.
//
// Threads: the GUI thread only. Owned by the dialog's tab widget.

#include <QWidget>
#include <array>

#include "plugin/gui/history.h"
#include "pose_debug_scene.h"

class Dialog;
class QCheckBox;
class QLabel;
class QPushButton;
namespace velk::qt::graphics {
class SimpleView;
}

class PoseDebug : public QWidget {
    Q_OBJECT

  public:
    enum Trace { Odometry, Camera, Real, Traces };

    explicit PoseDebug(Dialog* dialog);

    void retranslate();
    // Adds the latest poses to the traces; the dialog calls it only while "Enable" is
    // checked.
    void refresh(const plugin::gui::HistoryBundle& bundle);
    bool isDrawing() const;

    const PoseDebugScene& scene(Trace trace) const { return scenes_.at(trace); }

  private slots:
    void on_enableCb_toggled(bool checked);

  private:
    Dialog* dialog_;
    QCheckBox* enableCb_;
    std::array<velk::qt::graphics::SimpleView*, Traces> views_{};
    std::array<PoseDebugScene, Traces> scenes_;
    std::array<QLabel*, Traces> labels_{};
    std::array<QPushButton*, Traces> clearButtons_{};
};
