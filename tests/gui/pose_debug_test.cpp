// The Pose debug page: one trace per pose source, a point per 10 x 10 cell entered,
// the workspace behind the camera and real traces, and the user's Clear buttons.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <stdexcept>

#include "dialog_harness.h"
#include "pose_debug.h"

namespace {

using namespace gui_test;

// Takes two corners in world units. corners(0, 0, 1000, 500) later shows up as the scene rect (0,
// 0, 100, -50): each value divided by ten, with y negated.
PoseList corners(float x1, float y1, float x2, float y2) {
    PoseList list;
    list.append(Pose::at(x1, y1));
    list.append(Pose::at(x2, y2));
    return list;
}

class PoseDebugPage : public DialogTest {
  protected:
    // This click switches the device's pose debug output on, since in the enable test the next
    // click sends false. Clearing execs afterwards leaves each test with only the commands it
    // causes itself.
    void SetUp() override {
        DialogTest::SetUp();
        // dynamic_cast to a reference throws std::bad_cast if the page is not a PoseDebug, which
        // fails the test.
        poseDebug_ = &dynamic_cast<PoseDebug&>(page(Page::PoseDebug));
        enable_ = poseDebug_->findChild<QCheckBox*>();
        ASSERT_NE(enable_, nullptr);
        enable_->click();
        device_->execs.clear();
    }
    const PoseDebugScene& scene(PoseDebug::Trace trace) const { return poseDebug_->scene(trace); }
    // Feeds one state variable to the dialog as a bundle holding nothing else, so other pages see
    // no change.
    void update(const char* variable, const Variant& value) {
        Bundle bundle;
        bundle.state(variable, value);
        dialog_->onUpdate(bundle);
    }
    // The Clear buttons stand above their views in the order of the traces.
    QPushButton& clearButton(PoseDebug::Trace trace) {
        // Buttons are picked by their "Clear" text, so other push buttons on the page are left
        // out.
        QList<QPushButton*> buttons;
        for (QPushButton* button : poseDebug_->findChildren<QPushButton*>())
            if (button->text() == "Clear") buttons.append(button);
        // ASSERT_* only works in functions returning void, so a wrong count throws instead; gtest
        // reports the uncaught exception as a test failure.
        if (buttons.size() != PoseDebug::Traces) throw std::logic_error("one Clear per trace");
        // Indexing by trace assumes the Trace values run from 0 in the same order as the buttons.
        return *buttons.at(trace);
    }

    PoseDebug* poseDebug_ = nullptr;
    QCheckBox* enable_ = nullptr;
};

// Starting from enabled, the first click sends false and the second true. Each sends one exec with
// int command 3 and a bool value.
TEST_F(PoseDebugPage, EnableSwitchesTheDevicesPoseDebugOutput) {
    enable_->click();
    enable_->click();
    ASSERT_EQ(device_->execs.size(), 2u);
    const bool expected[] = {false, true};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(device_->execs[i].command.holds<int>());
        EXPECT_EQ(device_->execs[i].command.toInt(), 3);
        EXPECT_TRUE(device_->execs[i].value.holds<bool>());
        EXPECT_EQ(device_->execs[i].value.toBool(), expected[i]);
    }
}

// (3, 4) and (9, 9) fall into the same cell (0, 0), so only the first becomes a point. It sits at
// (0.3, -0.4), a tenth with y negated. (10, 0) enters cell (1, 0) and is drawn at (1, 0).
TEST_F(PoseDebugPage, AddsAPointForEachCellThePoseEnters) {
    update("debugOdometryPose", Pose::at(3, 4, 0));
    update("debugOdometryPose", Pose::at(9, 9, 0));
    ASSERT_EQ(scene(PoseDebug::Odometry).tracePoints(), 1u);
    EXPECT_EQ(scene(PoseDebug::Odometry).points()[0]->pos(), QPointF(0.3f, -0.4f));

    update("debugOdometryPose", Pose::at(10, 0, 0));
    ASSERT_EQ(scene(PoseDebug::Odometry).tracePoints(), 2u);
    EXPECT_EQ(scene(PoseDebug::Odometry).points()[1]->pos(), QPointF(1, 0));
    // Each source has a trace of its own.
    EXPECT_EQ(scene(PoseDebug::Camera).tracePoints(), 0u);
    EXPECT_EQ(scene(PoseDebug::Real).tracePoints(), 0u);

    // Coming back to a cell visited before (not the last) is a new point.
    update("debugOdometryPose", Pose::at(5, 5, 0));
    EXPECT_EQ(scene(PoseDebug::Odometry).tracePoints(), 3u);
}

// The null Pose() after (100, 100) leaves the count at 1, as does an int variant.
TEST_F(PoseDebugPage, ANullPoseAddsNothing) {
    update("debugCameraPose", Pose::at(100, 100, 0));
    update("debugCameraPose", Pose());
    EXPECT_EQ(scene(PoseDebug::Camera).tracePoints(), 1u);
    // A value of another type reads as the null pose.
    update("debugCameraPose", Variant(42));
    EXPECT_EQ(scene(PoseDebug::Camera).tracePoints(), 1u);
}

// The rect starts at the first corner, and its size is the corner difference scaled by a tenth:
// 1000 by 500 becomes 100 by -50.
TEST_F(PoseDebugPage, TheWorkspaceIsDrawnBehindTheCameraAndRealTracesOnly) {
    update("debugWorkspace", corners(0, 0, 1000, 500));
    for (const PoseDebug::Trace trace : {PoseDebug::Camera, PoseDebug::Real}) {
        EXPECT_TRUE(scene(trace).workspace().isVisible()) << trace;
        EXPECT_EQ(scene(trace).workspace().rect(), QRectF(0, 0, 100, -50)) << trace;
    }
    EXPECT_FALSE(scene(PoseDebug::Odometry).workspace().isVisible());
}

// Clearing the camera trace leaves the other two traces at one point each. The workspace keeps
// following updates: (-500, 0) to (2000, 1000) gives (-50, 0, 250, -100).
TEST_F(PoseDebugPage, ClearEmptiesOneTraceAndKeepsItsWorkspace) {
    update("debugWorkspace", corners(0, 0, 1000, 500));
    Bundle bundle;
    bundle.state("debugOdometryPose", Pose::at(100, 100, 0))
        .state("debugCameraPose", Pose::at(200, 200, 0))
        .state("debugRealPose", Pose::at(300, 300, 0));
    dialog_->onUpdate(bundle);

    clearButton(PoseDebug::Camera).click();
    EXPECT_EQ(scene(PoseDebug::Camera).tracePoints(), 0u);
    EXPECT_EQ(scene(PoseDebug::Odometry).tracePoints(), 1u);
    EXPECT_EQ(scene(PoseDebug::Real).tracePoints(), 1u);
    EXPECT_TRUE(scene(PoseDebug::Camera).workspace().isVisible());
    EXPECT_EQ(scene(PoseDebug::Camera).workspace().rect(), QRectF(0, 0, 100, -50));

    update("debugWorkspace", corners(-500, 0, 2000, 1000));
    EXPECT_TRUE(scene(PoseDebug::Camera).workspace().isVisible());
    EXPECT_EQ(scene(PoseDebug::Camera).workspace().rect(), QRectF(-50, 0, 250, -100));

    // The trace goes on from where the robot is: a pose still in the last cell adds
    // nothing, the next cell does.
    update("debugCameraPose", Pose::at(205, 205, 0));
    EXPECT_EQ(scene(PoseDebug::Camera).tracePoints(), 0u);
    update("debugCameraPose", Pose::at(215, 205, 0));
    EXPECT_EQ(scene(PoseDebug::Camera).tracePoints(), 1u);
}

// Switching off stops drawing but keeps both points and the workspace, all still visible.
TEST_F(PoseDebugPage, TracesStayWhenTheOutputIsSwitchedOff) {
    update("debugRealPose", Pose::at(100, 100, 0));
    update("debugRealPose", Pose::at(200, 100, 0));
    update("debugWorkspace", corners(0, 0, 1000, 500));
    enable_->click();
    EXPECT_FALSE(poseDebug_->isDrawing());
    EXPECT_EQ(scene(PoseDebug::Real).tracePoints(), 2u);
    for (const QGraphicsEllipseItem* point : scene(PoseDebug::Real).points())
        EXPECT_TRUE(point->isVisible());
    EXPECT_TRUE(scene(PoseDebug::Real).workspace().isVisible());
}

}  // namespace
