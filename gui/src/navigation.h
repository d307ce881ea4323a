#pragma once
// The "Navigation" page: the nine fixed poses (start poses and ball targets 1 to 3,
// garage poses 0 to 2), each written to its configuration variable as soon as a field
// changes. The dialog disables the page while the device is connected.
//
// Threads: the GUI thread only. Owned by the dialog's tab widget.

#include <QWidget>
#include <array>

#include "plugin/gui/history.h"
#include "velk/navigation/pose.h"

class Dialog;
class PoseInput;
class QLabel;

class Navigation : public QWidget {
    Q_OBJECT

  public:
    static constexpr int Rows = 9;

    explicit Navigation(Dialog* dialog);

    void retranslate();
    // Shows the poses the bundle carries, writing nothing back.
    void refresh(const plugin::gui::HistoryBundle& bundle);

  private slots:
    void on_startPose1_poseChanged(velk::navigation::Pose pose);
    void on_startPose2_poseChanged(velk::navigation::Pose pose);
    void on_startPose3_poseChanged(velk::navigation::Pose pose);
    void on_ballTarget1_poseChanged(velk::navigation::Pose pose);
    void on_ballTarget2_poseChanged(velk::navigation::Pose pose);
    void on_ballTarget3_poseChanged(velk::navigation::Pose pose);
    void on_garagePose0_poseChanged(velk::navigation::Pose pose);
    void on_garagePose1_poseChanged(velk::navigation::Pose pose);
    void on_garagePose2_poseChanged(velk::navigation::Pose pose);

  private:
    void write(int row, const velk::navigation::Pose& pose);

    Dialog* dialog_;
    std::array<QLabel*, Rows> labels_{};
    std::array<PoseInput*, Rows> poseInputs_{};
};
