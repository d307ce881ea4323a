// The fused robot pose: camera poses taken as they come, odometry added on top of them in
// the right frames, and the cases where odometry must not count.

#include "odometry_corrector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using velk::navigation::Pose;

constexpr float HalfPi = 1.5707964f;

void expectPose(const Pose& actual, const Pose& expected) {
    EXPECT_NEAR(actual.position.x(), expected.position.x(), 1e-4);
    EXPECT_NEAR(actual.position.y(), expected.position.y(), 1e-4);
    EXPECT_NEAR(actual.orientation, expected.orientation, 1e-6);
    EXPECT_FALSE(actual.isNull);
    EXPECT_TRUE(actual.hasOrientation);
}

class OdometryCorrectorTest : public ::testing::Test {
  protected:
    void drive(const std::vector<Pose>& odometry) {
        for (const Pose& pose : odometry) corrector.addOdometry(pose);
    }

    OdometryCorrector corrector;
};

TEST_F(OdometryCorrectorTest, BeforeAnyCameraPoseOdometryIsNeitherAppliedNorRemembered) {
    EXPECT_FALSE(corrector.isInitialized());
    EXPECT_EQ(corrector.currentPose(), Pose::at(0, 0, 0));

    drive({Pose::at(0, 0, 0), Pose::at(50, 0, 0)});
    EXPECT_EQ(corrector.currentPose(), Pose::at(0, 0, 0));

    corrector.setCameraPose(Pose::at(100, 0, 0));
    EXPECT_TRUE(corrector.isInitialized());
    // Remembering (50, 0) above would make this a step of 10.
    drive({Pose::at(60, 0, 0)});
    expectPose(corrector.currentPose(), Pose::at(100, 0, 0));
    drive({Pose::at(70, 0, 0)});
    expectPose(corrector.currentPose(), Pose::at(110, 0, 0));
}

struct FusionCase {
    const char* name;
    Pose camera;
    std::vector<Pose> odometry;
    Pose expected;  // within float rounding
};

TEST(OdometryCorrectorFusion, OdometryStepsAreAddedToTheCameraPose) {
    const std::vector<FusionCase> cases = {
        {"a step along the heading",
         Pose::at(100, 0, 0),
         {Pose::at(0, 0, 0), Pose::at(10, 0, 0)},
         Pose::at(110, 0, 0)},
        {"the camera heading turns the step",
         Pose::at(100, 0, HalfPi),
         {Pose::at(0, 0, 0), Pose::at(10, 0, 0)},
         Pose::at(100, 10, HalfPi)},
        // Forward in the odometry's own frame, wherever that frame points.
        {"the step is taken in the robot's frame",
         Pose::at(0, 0, 0),
         {Pose::at(0, 0, HalfPi), Pose::at(0, 10, HalfPi)},
         Pose::at(10, 0, 0)},
        // The step is turned by the new odometry heading, then by the fused heading from
        // before the turn.
        {"a step with a turn",
         Pose::at(0, 0, 0),
         {Pose::at(0, 0, 0), Pose::at(10, 0, 0.5f)},
         Pose::at(8.7758256f, -4.7942553f, 0.5f)},
        {"a heading change is added without wrapping",
         Pose::at(0, 0, 3.0f),
         {Pose::at(0, 0, 0), Pose::at(0, 0, 0.5f)},
         Pose::at(0, 0, 3.5f)},
        // The null pose is remembered, so the step after it has nothing to start from.
        {"a null odometry pose breaks the next step",
         Pose::at(100, 0, 0),
         {Pose::at(0, 0, 0), Pose{}, Pose::at(10, 0, 0)},
         Pose::at(100, 0, 0)},
        // An unset odometry output reads as the null pose at (0, 0): no step back to there.
        {"the step into a null odometry pose moves nothing",
         Pose::at(100, 0, 0),
         {Pose::at(0, 0, 0), Pose::at(40, 0, 0), Pose{}, Pose::at(50, 0, 0)},
         Pose::at(140, 0, 0)},
        {"steps resume after a null odometry pose",
         Pose::at(100, 0, 0),
         {Pose::at(0, 0, 0), Pose{}, Pose::at(10, 0, 0), Pose::at(25, 0, 0)},
         Pose::at(115, 0, 0)},
    };
    for (const FusionCase& c : cases) {
        SCOPED_TRACE(c.name);
        OdometryCorrector corrector;
        corrector.setCameraPose(c.camera);
        for (const Pose& pose : c.odometry) corrector.addOdometry(pose);
        expectPose(corrector.currentPose(), c.expected);
    }
}

TEST_F(OdometryCorrectorTest, ACameraPoseReplacesTheFusedPoseAndKeepsTheLastOdometry) {
    corrector.setCameraPose(Pose::at(100, 0, 0));
    drive({Pose::at(0, 0, 0), Pose::at(10, 0, 0)});
    expectPose(corrector.currentPose(), Pose::at(110, 0, 0));

    // Taken whole, flags included.
    const Pose camera{{500, 0}, 0, true, false};
    corrector.setCameraPose(camera);
    EXPECT_EQ(corrector.currentPose(), camera);

    // Measured from the odometry pose (10, 0) before the correction.
    drive({Pose::at(15, 0, 0)});
    const Pose fused = corrector.currentPose();
    EXPECT_NEAR(fused.position.x(), 505, 1e-4);
    EXPECT_FALSE(fused.isNull);
}

TEST_F(OdometryCorrectorTest, CameraPosesAndRestartsRestartTheCorrectionTimer) {
    const std::vector<std::pair<const char*, std::function<void()>>> restarts = {
        {"camera pose", [this] { corrector.setCameraPose(Pose::at(1, 2, 3)); }},
        {"restart", [this] { corrector.restartCorrectionTimer(); }},
    };
    for (const auto& restart : restarts) {
        SCOPED_TRACE(restart.first);
        // Time has to pass for a restart to show; nothing is waited for.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const float before = corrector.msecsSinceCorrection();
        EXPECT_GE(before, 50.0f);
        restart.second();
        EXPECT_LT(corrector.msecsSinceCorrection(), before);
    }
}

}  // namespace
