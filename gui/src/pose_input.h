#pragma once
// Edits one pose in three fields: x and y as they are, the heading in degrees. Any field
// the user changes updates the pose and announces it.
//
// Threads: the GUI thread only.

#include <QWidget>

#include "velk/navigation/pose.h"

class QDoubleSpinBox;

class PoseInput : public QWidget {
    Q_OBJECT

  public:
    explicit PoseInput(QWidget* parent = nullptr);

    // Shows a pose, announcing nothing. The pose kept has its flags and the values the
    // fields show (rounded to two decimals, held inside the fields' range).
    void setPose(const velk::navigation::Pose& pose);
    const velk::navigation::Pose& pose() const { return pose_; }

  signals:
    void poseChanged(velk::navigation::Pose pose);

  private slots:
    void on_x_valueChanged(double value);
    void on_y_valueChanged(double value);
    void on_phi_valueChanged(double value);

  private:
    velk::navigation::Pose pose_;
    QDoubleSpinBox* x_;
    QDoubleSpinBox* y_;
    QDoubleSpinBox* phi_;
};
