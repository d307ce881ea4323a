// The Navigation page: the nine fixed poses, each edited in a PoseInput (x, y, heading in
// degrees) and written to its configuration variable as the user types.

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_harness.h"
#include "pose_input.h"

namespace {

using namespace gui_test;

enum Field { X, Y, Phi };

class NavigationPage : public DialogTest {
  protected:
    PoseInput& poseInput(const char* label) {
        auto* input = formField<PoseInput>(page(Page::Navigation), label);
        if (!input) throw std::logic_error(std::string("no pose input ") + label);
        return *input;
    }
    QDoubleSpinBox& field(const char* label, Field which) {
        const auto fields =
            poseInput(label).findChildren<QDoubleSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
        if (fields.size() != 3) throw std::logic_error("a pose input has three fields");
        return *fields.at(which);
    }
    // Replaces the field's text as a user does: select everything, type over it.
    void type(const char* label, Field which, const char* text) {
        QDoubleSpinBox& box = field(label, which);
        box.selectAll();
        QTest::keyClicks(&box, text);
    }
    Pose lastWrittenPose(const std::string& variable) const {
        const std::vector<FakeDevice::Write> writes = device_->writesTo(variable);
        if (writes.empty()) {
            ADD_FAILURE() << "nothing written to " << variable;
            return Pose();
        }
        EXPECT_EQ(writes.back().kind, VariableKind::Config);
        EXPECT_TRUE(writes.back().value.holds<Pose>());
        return writes.back().value.value<Pose>();
    }
};

TEST_F(NavigationPage, AnEditedFieldWritesTheWholePose) {
    const struct {
        const char* label;
        const char* variable;
        Pose shown;
        Field field;
        const char* typed;
        Pose written;
    } cases[] = {
        // Degrees in the field, radians in the pose, in the pose's single precision.
        {"Start pose 1:", "StartPose1", Pose::at(1000, 1500, 0), Phi, "90",
         Pose::at(1000, 1500, 1.5707964f)},
        {"Ball target 3:", "BallTarget3", Pose::at(3500, 2100, 0), Y, "-700",
         Pose::at(3500, -700, 0)},
        // Moving a pose that had none makes it a pose; it still has no heading.
        {"Ball target 2:", "BallTarget2", Pose(), X, "250", Pose::at(250, 0)},
        {"Garage pose 2:", "GaragePose2", Pose::at(1600, 400), X, "1650.5", Pose::at(1650.5f, 400)},
        {"Garage pose 0:", "GaragePose0", Pose(), Phi, "-45",
         Pose::at(0, 0, -45 * 3.1415927f / 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dialog_.reset();
        device_ = FakeDevice::withDefaults();
        device_->setConfig(c.variable, c.shown);
        open();
        type(c.label, c.field, c.typed);
        const Pose written = lastWrittenPose(c.variable);
        EXPECT_EQ(written.isNull, c.written.isNull);
        EXPECT_EQ(written.hasOrientation, c.written.hasOrientation);
        EXPECT_EQ(written.position[0], c.written.position[0]);
        EXPECT_EQ(written.position[1], c.written.position[1]);
        EXPECT_EQ(written.orientation, c.written.orientation);
        for (const FakeDevice::Write& write : device_->writes)
            EXPECT_EQ(write.name, c.variable) << "an edit writes its own pose only";
    }
}

TEST_F(NavigationPage, FieldsStopAtTheWorldsEdge) {
    for (const Field which : {X, Y, Phi}) {
        QDoubleSpinBox& box = field("Start pose 2:", which);
        EXPECT_EQ(box.maximum(), 99999);
        EXPECT_EQ(box.minimum(), -99999);
    }
    type("Start pose 2:", X, "100000");
    EXPECT_LE(field("Start pose 2:", X).value(), 99999);
    for (const FakeDevice::Write& write : device_->writes)
        EXPECT_LE(write.value.value<Pose>().position[0], 99999);
    type("Start pose 2:", Y, "-100000");
    EXPECT_GE(field("Start pose 2:", Y).value(), -99999);
}

TEST_F(NavigationPage, OpeningShowsTheDevicePosesAndWritesNothing) {
    EXPECT_TRUE(device_->writes.empty());
    EXPECT_EQ(field("Start pose 3:", X).value(), 3000);
    EXPECT_EQ(field("Start pose 3:", Y).value(), 1500);
    EXPECT_EQ(field("Garage pose 1:", X).value(), 1000);
    EXPECT_DOUBLE_EQ(field("Garage pose 1:", Phi).value(), 90);
}

TEST_F(NavigationPage, ARefreshShowsThePosesAndWritesNothing) {
    const char* const variables[] = {"StartPose1",  "StartPose2",  "StartPose3",
                                     "BallTarget1", "BallTarget2", "BallTarget3",
                                     "GaragePose0", "GaragePose1", "GaragePose2"};
    Bundle bundle;
    for (int i = 0; i < 9; ++i) bundle.config(variables[i], Pose::at(100.f * i, -50, 3.1415927f));
    dialog_->onUpdate(bundle);
    EXPECT_TRUE(device_->writes.empty());
    EXPECT_EQ(field("Ball target 1:", X).value(), 300);
    EXPECT_EQ(field("Ball target 1:", Y).value(), -50);
    EXPECT_DOUBLE_EQ(field("Ball target 1:", Phi).value(), 180);

    // An edit that follows builds on the refreshed pose.
    type("Ball target 1:", Y, "75");
    const Pose written = lastWrittenPose("BallTarget1");
    EXPECT_EQ(written.position[0], 300);
    EXPECT_EQ(written.position[1], 75);
    EXPECT_TRUE(written.hasOrientation);
    EXPECT_FLOAT_EQ(written.orientation, 3.1415927f);
}

// The device says whether a pose has a heading; showing it must not add one, or the next
// edit of x or y writes a heading the device never had.
TEST_F(NavigationPage, ARefreshKeepsAPoseWithoutHeadingWithoutOne) {
    Bundle bundle;
    bundle.config("GaragePose0", Pose::at(500, 600));
    dialog_->onUpdate(bundle);
    type("Garage pose 0:", X, "550");
    const Pose written = lastWrittenPose("GaragePose0");
    EXPECT_EQ(written.position[0], 550);
    EXPECT_EQ(written.position[1], 600);
    EXPECT_FALSE(written.hasOrientation);
}

}  // namespace
