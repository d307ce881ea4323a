// The Map debug page and its scene: where the device's debug poses are drawn, how ball
// items are reused, the robot labels, and switching the device's map debug output.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <memory>

#include "dialog_harness.h"
#include "map_debug.h"

namespace {

using namespace gui_test;

// Checks how the Map debug page turns debug state variables into MapDebugScene items. The fixture
// switches the page's output on with its checkbox and then clears device_->execs, so each test
// sees only the commands it causes itself. Bundles go through the dialog's onUpdate, and the tests
// inspect each item's visibility, position, transform and rect. World coordinates are drawn at one
// tenth with y negated, so a pose at (100, 50) ends up at (10, -5).
PoseList poses(std::initializer_list<Pose> items) {
    PoseList list;
    for (const Pose& pose : items) list.append(pose);
    return list;
}

PoseList ballsAlongX(int count) {
    PoseList list;
    // Ball i lies at x = 100 * (i + 1), y = 200, which the scene draws at (10 * (i + 1), -20).
    for (int i = 0; i < count; ++i) list.append(Pose::at(100.f * (i + 1), 200));
    return list;
}

// The page inside a dialog, with its output switched on.
class MapDebugPage : public DialogTest {
  protected:
    void SetUp() override {
        // The base SetUp builds the dialog, so only then do the page, its checkbox and its Show
        // all button exist; a failed ASSERT here ends the test before its body runs.
        DialogTest::SetUp();
        mapDebug_ = &dynamic_cast<MapDebug&>(page(Page::MapDebug));
        enable_ = mapDebug_->findChild<QCheckBox*>();
        ASSERT_NE(enable_, nullptr);
        showAll_ = withText<QPushButton>(*mapDebug_, "Show all");
        ASSERT_NE(showAll_, nullptr);
        // The click switches the page's output on, which also sends an exec to the device;
        // clearing execs keeps that out of what the tests count.
        enable_->click();
        device_->execs.clear();
    }
    const MapDebugScene& scene() const { return mapDebug_->scene(); }
    void update(const Bundle& bundle) { dialog_->onUpdate(bundle); }
    QLabel& label(int robot) {
        // Each robot's label is found by its text "Vandrel N"; with no match, std::logic_error
        // ends the test.
        QLabel* found = withText<QLabel>(*mapDebug_, QString("Vandrel %1").arg(robot));
        if (!found) throw std::logic_error("no robot label");
        return *found;
    }
    static QColor textColour(const QLabel& label) {
        // The label's text colour shows whether the robot's pose is known: the tests expect red
        // for unknown and green for known.
        return label.palette().color(QPalette::WindowText);
    }
    std::vector<const QGraphicsItem*> everyItem() const {
        // The list holds the turned part, the workspace, every ball item and the body and heading
        // of each of the MapDebugScene::Robots robots, so a test can check that nothing is left
        // visible.
        std::vector<const QGraphicsItem*> items{&scene().turnedPart(), &scene().workspace()};
        for (const QGraphicsEllipseItem* ball : scene().balls()) items.push_back(ball);
        for (int i = 0; i < MapDebugScene::Robots; ++i) {
            items.push_back(&scene().robotBody(i));
            items.push_back(&scene().robotHeading(i));
        }
        return items;
    }

    MapDebug* mapDebug_ = nullptr;
    QCheckBox* enable_ = nullptr;
    QPushButton* showAll_ = nullptr;
};

TEST_F(MapDebugPage, DrawsWorldPointsAtOneTenthWithYUp) {
    Bundle bundle;
    bundle.state("debugRobot1", Pose::at(100, 50, 0))
        .state("debugDrehteil", Pose::at(-300, 20))
        .state("debugBalls", poses({Pose::at(100, 50), Pose::at(0, -40)}));
    update(bundle);
    // The robot at (100, 50) lands at (10, -5), the turned part at (-300, 20) at (-30, -2), and
    // the ball at (0, -40) at (0, 4).
    EXPECT_EQ(scene().robotBody(1).pos(), QPointF(10, -5));
    EXPECT_EQ(scene().robotHeading(1).pos(), QPointF(10, -5));
    EXPECT_EQ(scene().turnedPart().pos(), QPointF(-30, -2));
    EXPECT_TRUE(scene().turnedPart().isVisible());
    ASSERT_EQ(scene().balls().size(), 2u);
    EXPECT_EQ(scene().balls()[0]->pos(), QPointF(10, -5));
    EXPECT_EQ(scene().balls()[1]->pos(), QPointF(0, 4));
}

// Balls come and go with every map; their items are kept and reused, never piled up.
TEST_F(MapDebugPage, ReusesBallItemsAndParksTheUnusedOnesAtTheOrigin) {
    Bundle five;
    five.state("debugBalls", ballsAlongX(5));
    update(five);
    ASSERT_EQ(scene().balls().size(), 5u);
    for (const QGraphicsEllipseItem* ball : scene().balls()) EXPECT_TRUE(ball->isVisible());

    Bundle two;
    two.state("debugBalls", ballsAlongX(2));
    update(two);
    // Going from five balls to two keeps all five items; the three unused ones are hidden and
    // moved back to (0, 0).
    ASSERT_EQ(scene().balls().size(), 5u);
    EXPECT_TRUE(scene().balls()[0]->isVisible());
    EXPECT_TRUE(scene().balls()[1]->isVisible());
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_FALSE(scene().balls()[i]->isVisible()) << i;
        EXPECT_EQ(scene().balls()[i]->pos(), QPointF(0, 0)) << i;
    }

    Bundle four;
    four.state("debugBalls", ballsAlongX(4));
    update(four);
    ASSERT_EQ(scene().balls().size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(scene().balls()[i]->isVisible()) << i;
        // Four balls then reuse the first four items at (10 * (i + 1), -20), while the fifth stays
        // hidden.
        EXPECT_EQ(scene().balls()[i]->pos(), QPointF(10.0 * (i + 1), -20)) << i;
    }
    EXPECT_FALSE(scene().balls()[4]->isVisible());
}

TEST_F(MapDebugPage, ANullBallInTheListIsNotDrawn) {
    Bundle bundle;
    bundle.state("debugBalls", poses({Pose::at(100, 100), Pose(), Pose::at(300, 300)}));
    update(bundle);
    // A null pose still takes its own item, hidden, so item indexes keep matching positions in the
    // list.
    ASSERT_EQ(scene().balls().size(), 3u);
    EXPECT_TRUE(scene().balls()[0]->isVisible());
    EXPECT_FALSE(scene().balls()[1]->isVisible());
    EXPECT_TRUE(scene().balls()[2]->isVisible());
}

TEST_F(MapDebugPage, ARobotShowsItsHeadingOnlyWhenItHasOneAndItsLabelTellsIfItIsKnown) {
    EXPECT_EQ(label(0).text(), "Vandrel 0");
    EXPECT_EQ(label(1).text(), "Vandrel 1");
    EXPECT_EQ(label(2).text(), "Vandrel 2");
    // Before any update every robot is unknown, so each label is red.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(textColour(label(i)), QColor(Qt::red)) << i;

    Bundle withoutHeading;
    withoutHeading.state("debugRobot0", Pose::at(200, 100));
    update(withoutHeading);
    EXPECT_TRUE(scene().robotBody(0).isVisible());
    // A pose without an orientation shows the body but not the heading wedge, and its label turns
    // green.
    EXPECT_FALSE(scene().robotHeading(0).isVisible());
    EXPECT_EQ(textColour(label(0)), QColor(Qt::green));
    EXPECT_EQ(textColour(label(1)), QColor(Qt::red));

    Bundle withHeading;
    withHeading.state("debugRobot0", Pose::at(200, 100, 0.5f));
    update(withHeading);
    EXPECT_TRUE(scene().robotHeading(0).isVisible());
    EXPECT_EQ(scene().robotHeading(0).pos(), QPointF(20, -10));
    // The scene's y axis points down: a turn to the left is drawn clockwise.
    QTransform expected;
    // A heading of 0.5 radians becomes a rotation of -0.5, since the scene's y axis points down.
    expected.rotateRadians(-0.5, Qt::ZAxis);
    EXPECT_EQ(scene().robotHeading(0).transform(), expected);

    Bundle gone;
    gone.state("debugRobot0", Pose());
    // A null pose hides both the body and the heading and turns the label red again.
    update(gone);
    EXPECT_FALSE(scene().robotBody(0).isVisible());
    EXPECT_FALSE(scene().robotHeading(0).isVisible());
    EXPECT_EQ(textColour(label(0)), QColor(Qt::red));
}

TEST_F(MapDebugPage, ItemsHaveTheirColoursShapesAndStacking) {
    Bundle bundle;
    bundle.state("debugBalls", ballsAlongX(1));
    update(bundle);

    // Both robot colours are half transparent (alpha 127), so a ball under a robot still shows.
    const QColor body(0, 0, 255, 127);
    const QColor heading(0, 0, 128, 127);
    const struct {
        const char* what;
        const QGraphicsEllipseItem& item;
        QColor colour;
        qreal z;
        qreal radius;
    } items[] = {
        {"turned part", scene().turnedPart(), Qt::black, 2, 10},
        {"ball", *scene().balls().at(0), Qt::red, 2, 6},
        {"body", scene().robotBody(2), body, 3, 8},
        {"heading", scene().robotHeading(2), heading, 4, 8},
    };
    for (const auto& i : items) {
        EXPECT_EQ(i.item.brush().color(), i.colour) << i.what;
        EXPECT_EQ(i.item.brush().style(), Qt::SolidPattern) << i.what;
        // Body at z 3 sits above the balls and turned part at 2, and the heading wedge at 4 is
        // drawn on top of its body.
        EXPECT_EQ(i.item.zValue(), i.z) << i.what;
        EXPECT_EQ(i.item.rect(), QRectF(-i.radius, -i.radius, 2 * i.radius, 2 * i.radius)) << i.what;
    }
    // A 60 degree wedge centred on the heading, in sixteenths of a degree.
    for (int i = 0; i < MapDebugScene::Robots; ++i) {
        // In sixteenths of a degree, -480 is -30 degrees and 960 is 60, so the wedge spans -30 to
        // +30 around the heading.
        EXPECT_EQ(scene().robotHeading(i).startAngle(), -480) << i;
        EXPECT_EQ(scene().robotHeading(i).spanAngle(), 960) << i;
    }
}

TEST_F(MapDebugPage, TheWorkspaceIsDrawnFromExactlyTwoCorners) {
    Bundle two;
    two.state("debugWorkspace", poses({Pose::at(0, 0), Pose::at(1000, 500)}));
    update(two);
    EXPECT_TRUE(scene().workspace().isVisible());
    // Corners (0, 0) and (1000, 500) give a rect at (0, -0) that is 100 wide with a height of -50,
    // since negating y turns 0 into -0 and 500 into -50.
    EXPECT_EQ(scene().workspace().rect(), QRectF(0, -0.0, 100, -50));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        PoseList corners;
    } unusable[] = {
        {"none", PoseList()},
        {"one", poses({Pose::at(0, 0)})},
        {"three", poses({Pose::at(0, 0), Pose::at(1000, 500), Pose::at(2000, 500)})},
        {"a null corner", poses({Pose::at(0, 0), Pose()})},
        {"a corner that is no number", poses({Pose::at(0, 0), Pose::at(nan, 500)})},
    };
    for (const auto& u : unusable) {
        // Each case starts from a drawn workspace, so the check sees a visible rect being hidden
        // and reset rather than one that was never shown.
        update(two);
        Bundle bundle;
        bundle.state("debugWorkspace", u.corners);
        update(bundle);
        EXPECT_FALSE(scene().workspace().isVisible()) << u.what;
        // An unusable corner list both hides the workspace and resets its rect to zero.
        EXPECT_EQ(scene().workspace().rect(), QRectF(0, 0, 0, 0)) << u.what;
    }
}

// Switching the output off leaves nothing that looks current on the page.
TEST_F(MapDebugPage, EnableSwitchesTheDevicesOutputAndOffClearsTheDrawing) {
    EXPECT_TRUE(showAll_->isEnabled());
    Bundle bundle;
    bundle.state("debugRobot0", Pose::at(100, 100, 1))
        .state("debugRobot2", Pose::at(300, 100))
        .state("debugDrehteil", Pose::at(500, 500))
        .state("debugBalls", ballsAlongX(3))
        .state("debugWorkspace", poses({Pose::at(0, 0), Pose::at(1000, 500)}));
    update(bundle);

    enable_->click();
    // Switching off sends one exec with command 1 and the value false; switching on again sends
    // command 1 with true.
    ASSERT_EQ(device_->execs.size(), 1u);
    EXPECT_TRUE(device_->execs[0].command.holds<int>());
    EXPECT_EQ(device_->execs[0].command.toInt(), 1);
    EXPECT_TRUE(device_->execs[0].value.holds<bool>());
    EXPECT_FALSE(device_->execs[0].value.toBool());
    EXPECT_FALSE(showAll_->isEnabled());
    for (const QGraphicsItem* item : everyItem()) EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(scene().turnedPart().pos(), QPointF(0, 0));
    for (const QGraphicsEllipseItem* ball : scene().balls()) EXPECT_EQ(ball->pos(), QPointF(0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(textColour(label(i)), QColor(Qt::red)) << i;
    // Besides hiding every item and moving them to the origin, switching off leaves the scene's
    // drawing bounds empty.
    EXPECT_TRUE(scene().drawingBounds().isEmpty());

    // While off, updates leave the page alone.
    update(bundle);
    // While off, the same bundle shows nothing.
    for (const QGraphicsItem* item : everyItem()) EXPECT_FALSE(item->isVisible());

    enable_->click();
    ASSERT_EQ(device_->execs.size(), 2u);
    EXPECT_EQ(device_->execs[1].command.toInt(), 1);
    EXPECT_TRUE(device_->execs[1].value.holds<bool>());
    EXPECT_TRUE(device_->execs[1].value.toBool());
    EXPECT_TRUE(showAll_->isEnabled());
}

TEST(MapDebugPageClosed, StartsSwitchedOffWithoutAskingTheDevice) {
    // This test builds its own dialog without the fixture, so the page has never been switched on.
    auto device = FakeDevice::withDefaults();
    auto dialog = std::make_unique<Dialog>(*device);
    auto& mapDebug = dynamic_cast<MapDebug&>(page(*dialog, Page::MapDebug));
    EXPECT_FALSE(mapDebug.isDrawing());
    EXPECT_FALSE(withText<QPushButton>(mapDebug, "Show all")->isEnabled());
    // Building the page sends no exec, so the device's own map debug setting is left as it was.
    EXPECT_TRUE(device->execs.empty());
}

}  // namespace
