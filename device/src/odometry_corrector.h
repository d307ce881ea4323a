#pragma once
// OdometryCorrector: the robot pose the device publishes. The observer's camera sees the
// robot only now and then and with a delay, while the host program reports the robot's
// own odometry every cycle; the corrector takes each camera pose as the truth and adds the
// odometry moved since to it, so the pose stays current between two camera sightings.
//
// Threads: the host thread adds odometry and reads the pose every cycle; the map updater
// thread sets camera poses; terminal commands restart the timer from the command server's
// worker. Every operation takes the corrector's own mutex for its whole, short run and
// never blocks otherwise; no other lock is taken under it.
// Ownership: a plain member of the device; it holds values only.

#include <mutex>

#include "velk/core/time.h"
#include "velk/navigation/pose.h"

class OdometryCorrector {
  public:
    OdometryCorrector() = default;
    OdometryCorrector(const OdometryCorrector&) = delete;
    OdometryCorrector& operator=(const OdometryCorrector&) = delete;

    // A camera pose of this robot: it replaces the corrected pose (all four fields) and
    // restarts the correction timer. The odometry remembered so far is kept, so the next
    // increment is measured from the last odometry pose before the correction.
    void setCameraPose(const velk::navigation::Pose& camera);

    // This cycle's odometry pose. Ignored, and not remembered, until a camera pose has
    // arrived: an increment needs a pose to be added to. Otherwise the movement since the
    // previous odometry pose, taken in the robot's own frame, is turned into the corrected
    // pose's frame and added to it; the heading change is added unwrapped. A null odometry
    // pose (the program set none) moves nothing, and neither does the step after it, since
    // there is nothing to measure it from.
    void addOdometry(const velk::navigation::Pose& odometry);

    // Until a camera pose arrives: position (0, 0), heading 0, not null.
    velk::navigation::Pose currentPose() const;
    // Whether a camera pose has arrived.
    bool isInitialized() const;
    // Milliseconds since the last camera pose or restart.
    float msecsSinceCorrection() const;
    // Terminal commands and the start of a program run count as fresh corrections.
    void restartCorrectionTimer();

  private:
    mutable std::mutex mutex_;  // guards everything below
    velk::navigation::Pose correctedPose_ = velk::navigation::Pose::at(0, 0, 0);
    velk::navigation::Pose previousOdometry_;
    bool initialized_ = false;
    velk::core::Timer correctionTimer_;
};
