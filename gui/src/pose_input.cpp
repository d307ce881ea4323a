#include "pose_input.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <cmath>

namespace {
// Single precision, as the pose holds its heading.
constexpr float Pi = 3.1415927f;
constexpr double Limit = 99999;

// A field cannot show what is no number; such a coordinate shows as 0.
double shown(float value) {
    return std::isfinite(value) ? value : 0;
}
}  // namespace

PoseInput::PoseInput(QWidget* parent)
    : QWidget(parent),
      x_(new QDoubleSpinBox(this)),
      y_(new QDoubleSpinBox(this)),
      phi_(new QDoubleSpinBox(this)) {
    auto* fields = new QHBoxLayout(this);
    fields->setContentsMargins(0, 0, 0, 0);
    for (QDoubleSpinBox* field : {x_, y_, phi_}) {
        field->setRange(-Limit, Limit);
        fields->addWidget(field);
    }
    connect(x_, SIGNAL(valueChanged(double)), this, SLOT(on_x_valueChanged(double)));
    connect(y_, SIGNAL(valueChanged(double)), this, SLOT(on_y_valueChanged(double)));
    connect(phi_, SIGNAL(valueChanged(double)), this, SLOT(on_phi_valueChanged(double)));
}

void PoseInput::setPose(const velk::navigation::Pose& pose) {
    {
        // Showing a pose is no edit: the field slots would mark it as known and as
        // having a heading, and the next edit would write what the device never held.
        const QSignalBlocker quietX(x_), quietY(y_), quietPhi(phi_);
        x_->setValue(shown(pose.position[0]));
        y_->setValue(shown(pose.position[1]));
        phi_->setValue(shown(pose.orientation * 180 / Pi));
    }
    // The pose keeps what the fields show: its flags, and its values as rounded there.
    pose_ = pose;
    pose_.position[0] = static_cast<float>(x_->value());
    pose_.position[1] = static_cast<float>(y_->value());
    pose_.orientation = static_cast<float>(phi_->value()) * Pi / 180;
}

void PoseInput::on_x_valueChanged(double value) {
    pose_.position[0] = static_cast<float>(value);
    pose_.isNull = false;
    emit poseChanged(pose_);
}

void PoseInput::on_y_valueChanged(double value) {
    pose_.position[1] = static_cast<float>(value);
    pose_.isNull = false;
    emit poseChanged(pose_);
}

void PoseInput::on_phi_valueChanged(double value) {
    pose_.orientation = static_cast<float>(value) * Pi / 180;
    pose_.isNull = false;
    pose_.hasOrientation = true;
    emit poseChanged(pose_);
}
