// The robot's side of the cycle: its status to the observer, the fused pose, the ball
// search, and the inputs that publish them.

#include <limits>

#include "ball_search.h"
#include "robot_status_text.h"
#include "tavrin_forum.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/tcp_int_session.h"
#include "velk/net/udp/updater.h"

void TavrinForum::sendRobotStatus(bool available) {
    try {
        observerSession_->sendRobotStatus(available);
    } catch (const velk::core::Exception&) {
        // The observer hears again at the next link-up or terminal change.
    }
}

void TavrinForum::sendStatusText() {
    std::lock_guard<std::mutex> lock(updaterMutex_);
    if (!updater_) return;
    RobotStatusOutputs outputs;
    outputs.bumper = readOutput("bumper").toBool();
    outputs.batteryVoltage = readOutput("batteryVoltage").toString();
    outputs.batteryVoltageLow = readOutput("batteryVoltageLow").toBool();
    for (std::size_t i = 0; i < outputs.distances.size(); ++i)
        outputs.distances[i] = readOutput("distance" + std::to_string(i)).toString();
    outputs.vx = readOutput("vx").toString();
    outputs.vy = readOutput("vy").toString();
    outputs.omega = readOutput("omega").toString();
    updater_->setStatusText(robotStatusText(robotId_, outputs));
}

void TavrinForum::applyOdometry() {
    const Pose odometry = readOutput("pose_o").value<Pose>();
    odometry_.addOdometry(odometry);
    if (!poseDebug_) return;
    writeStateVariable("debugOdometryPose", Variant(odometry));
    writeStateVariable("debugRealPose", Variant(odometry_.currentPose()));
}

void TavrinForum::searchBall() {
    if (!readOutput("triggerballsearch").toBool()) return;
    const MapPtr map = currentMap();
    if (!map) return;
    std::lock_guard<std::mutex> lock(ballMutex_);
    const auto ball = findVisibleBall(*map, odometry_.currentPose());
    ballVisible_ = ball.has_value();
    ballPose_ = ball ? Pose{*ball, 0, false, false} : Pose();
    ballChanged_ = true;
}

void TavrinForum::publishLinkFlags() {
    bool observerConnected = false;
    bool terminalConnected = false;
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        if (!linkFlagsChanged_) return;
        linkFlagsChanged_ = false;
        observerConnected = observerConnected_;
        terminalConnected = terminalConnected_;
    }
    writeInput("connected", Variant(observerConnected));
    writeInput("terminal_connected", Variant(terminalConnected));
}

void TavrinForum::publishOdometry() {
    writeInput("pose_i", Variant(odometry_.currentPose()));
    writeInput("odometry_initialized", Variant(odometry_.isInitialized()));
    writeInput("odometry_correction_timer", Variant(odometry_.msecsSinceCorrection()));
}

void TavrinForum::publishBall() {
    bool visible = false;
    Pose pose;
    {
        std::lock_guard<std::mutex> lock(ballMutex_);
        if (!ballChanged_) return;
        ballChanged_ = false;
        visible = ballVisible_;
        pose = ballPose_;
    }
    writeInput("ballvisible", Variant(visible));
    writeInput("ballpose", Variant(pose));
}

namespace {
// Whether a corner moved by more than the float epsilon in either coordinate.
bool moved(const velk::math::Vector2f& from, const velk::math::Vector2f& to) {
    constexpr float Epsilon = std::numeric_limits<float>::epsilon();
    return std::abs(to.x() - from.x()) > Epsilon || std::abs(to.y() - from.y()) > Epsilon;
}
}  // namespace

void TavrinForum::publishWorkspace() {
    const MapPtr map = currentMap();
    if (!map) return;
    const auto& rect = map->workspace();
    // The upper-left corner has the larger y.
    const velk::math::Vector2f upperLeft(rect.corner0().x(), rect.corner1().y());
    const velk::math::Vector2f lowerRight(rect.corner1().x(), rect.corner0().y());
    const bool first = !workspace_;
    if (first) workspace_ = WorkspaceCorners{upperLeft, lowerRight};
    if (first || moved(workspace_->upperLeft, upperLeft)) {
        workspace_->upperLeft = upperLeft;
        writeInput("workspaceulx", Variant(upperLeft.x()));
        writeInput("workspaceuly", Variant(upperLeft.y()));
    }
    if (first || moved(workspace_->lowerRight, lowerRight)) {
        workspace_->lowerRight = lowerRight;
        writeInput("workspacelrx", Variant(lowerRight.x()));
        writeInput("workspacelry", Variant(lowerRight.y()));
    }
}
