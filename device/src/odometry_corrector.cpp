#include "odometry_corrector.h"

#include <cmath>

namespace {

using velk::math::Vector2f;

// Sine and cosine in single precision: the published pose is float throughout.
Vector2f rotated(const Vector2f& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2f(c * v.x() - s * v.y(), s * v.x() + c * v.y());
}

}  // namespace

void OdometryCorrector::setCameraPose(const velk::navigation::Pose& camera) {
    std::lock_guard<std::mutex> lock(mutex_);
    initialized_ = true;
    correctedPose_ = camera;
    correctionTimer_.start();
}

void OdometryCorrector::addOdometry(const velk::navigation::Pose& odometry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_) return;
    // A null pose is no position: neither the step into it nor the one out of it is a
    // movement of the robot.
    if (!previousOdometry_.isNull && !odometry.isNull) {
        // The step in the robot's own frame, as of the new odometry heading ...
        const Vector2f step =
            rotated(odometry.position - previousOdometry_.position, -odometry.orientation);
        const float turn = odometry.orientation - previousOdometry_.orientation;
        // ... taken from the corrected heading into the world.
        correctedPose_.position =
            correctedPose_.position + rotated(step, correctedPose_.orientation);
        correctedPose_.orientation += turn;
        correctedPose_.isNull = false;
    }
    previousOdometry_ = odometry;
}

velk::navigation::Pose OdometryCorrector::currentPose() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return correctedPose_;
}

bool OdometryCorrector::isInitialized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

float OdometryCorrector::msecsSinceCorrection() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return correctionTimer_.msecsElapsed();
}

void OdometryCorrector::restartCorrectionTimer() {
    std::lock_guard<std::mutex> lock(mutex_);
    correctionTimer_.start();
}
