// The dialog around its pages: connecting and disconnecting, the link state it shows,
// the device's log, and which pages an update reaches.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <stdexcept>

#include "config.h"
#include "dialog_harness.h"
#include "map_debug.h"
#include "navigation.h"
#include "pose_debug.h"
#include "status.h"
#include "velk/qt/log/view.h"

namespace {

using namespace gui_test;

// Checks the dialog's connect button and its page routing against a FakeDevice that counts
// connects, disconnects and execs. A click only asks the device to connect or disconnect; the
// button stays disabled until the test, standing in for the host, calls onConnected or
// onDisconnected. device_->connected is set before those calls so that the reported link and the
// device agree. Page tests look up tabs by the Page index and feed messages through onMessage and
// state bundles through onUpdate.
class DialogLink : public DialogTest {
  protected:
    // The button is found by its parent being the dialog itself, which sets it apart from the
    // buttons inside the pages; with no match, std::logic_error ends the test.
    QPushButton& connectButton() {
        // The only button outside the pages.
        for (QPushButton* button : dialog_->findChildren<QPushButton*>())
            if (button->parentWidget() == dialog_.get()) return *button;
        throw std::logic_error("no connect button");
    }
    void click() { QTest::mouseClick(&connectButton(), Qt::LeftButton); }
};

// The first click disables the button, so the second lands on a disabled button and the device
// sees only one connect.
TEST_F(DialogLink, ADoubleClickOnConnectAsksToConnectOnce) {
    dialog_->show();
    click();
    click();
    EXPECT_EQ(device_->connects, 1);
    EXPECT_EQ(device_->disconnects, 0);
    // Nothing changes until the host reports the outcome.
    EXPECT_FALSE(connectButton().isEnabled());
}

TEST_F(DialogLink, TheButtonFollowsTheLinkTheHostReports) {
    dialog_->show();
    EXPECT_EQ(connectButton().text(), "Connect");
    EXPECT_TRUE(connectButton().isEnabled());

    click();
    // The fake's link state is set before the dialog is told about it, so the two agree if the
    // dialog reads it.
    device_->connected = true;
    dialog_->onConnected();
    EXPECT_TRUE(connectButton().isEnabled());
    EXPECT_EQ(connectButton().text(), "Disconnect");

    click();
    EXPECT_EQ(device_->disconnects, 1);
    EXPECT_EQ(device_->connects, 1);
    // A disconnect request disables the button in the same way, until onDisconnected arrives.
    EXPECT_FALSE(connectButton().isEnabled());
    device_->connected = false;
    dialog_->onDisconnected();
    EXPECT_TRUE(connectButton().isEnabled());
    EXPECT_EQ(connectButton().text(), "Connect");
}

// A connect that fails ends in onDisconnected; the user must be able to try again.
TEST_F(DialogLink, AFailedConnectOffersConnectAgain) {
    dialog_->show();
    click();
    // onDisconnected without any earlier onConnected must still re-enable the button, so the
    // second click makes connects 2.
    dialog_->onDisconnected();
    EXPECT_TRUE(connectButton().isEnabled());
    EXPECT_EQ(connectButton().text(), "Connect");
    click();
    EXPECT_EQ(device_->connects, 2);
}

// The fixed poses may only change while the device is not using them.
TEST_F(DialogLink, TheNavigationPageIsEditableExactlyWhileDisconnected) {
    // The Navigation page is enabled while disconnected and disabled while connected, following
    // each report from the host.
    EXPECT_TRUE(page(Page::Navigation).isEnabled());
    device_->connected = true;
    dialog_->onConnected();
    EXPECT_FALSE(page(Page::Navigation).isEnabled());
    device_->connected = false;
    dialog_->onDisconnected();
    EXPECT_TRUE(page(Page::Navigation).isEnabled());
}

TEST_F(DialogLink, ADialogOpenedOnAConnectedDeviceShowsTheLink) {
    device_->connected = true;
    // The dialog reads the link state when it is built, so a rebuilt dialog already shows
    // Disconnect and a click asks only to disconnect.
    open();
    EXPECT_FALSE(page(Page::Navigation).isEnabled());
    EXPECT_EQ(connectButton().text(), "Disconnect");
    EXPECT_TRUE(connectButton().isEnabled());
    dialog_->show();
    click();
    EXPECT_EQ(device_->disconnects, 1);
    EXPECT_EQ(device_->connects, 0);
}

using DialogPages = DialogTest;

TEST_F(DialogPages, ShowsTheFivePagesInOrder) {
    const auto* tabs = dialog_->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 5);
    // The tab order must match the Page enum, since page() turns a Page into a tab index.
    const QStringList texts{"Status", "Config", "Navigation", "Map debug", "Pose debug"};
    for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabText(i), texts[i]) << i;
    EXPECT_NE(dynamic_cast<Status*>(tabs->widget(0)), nullptr);
    EXPECT_NE(dynamic_cast<Config*>(tabs->widget(1)), nullptr);
    EXPECT_NE(dynamic_cast<Navigation*>(tabs->widget(2)), nullptr);
    EXPECT_NE(dynamic_cast<MapDebug*>(tabs->widget(3)), nullptr);
    EXPECT_NE(dynamic_cast<PoseDebug*>(tabs->widget(4)), nullptr);
}

TEST_F(DialogPages, LogMessagesAppearOnTheStatusPageAndNothingElseDoes) {
    auto& status = dynamic_cast<Status&>(page(Page::Status));
    // Message id 999 is not the log message, so nothing appears on the Status page; only id 1000
    // adds a line.
    dialog_->onMessage(999, Variant(std::string("not a log line")));
    EXPECT_TRUE(status.logView().toPlainText().isEmpty());

    dialog_->onMessage(1000, Variant(std::string("Zezovizor connected")));
    dialog_->onMessage(1000, Variant(std::string("map received")));
    const QStringList lines = status.logView().toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 2) << status.logView().toPlainText().toStdString();
    // Lines are compared by their ending only, so whatever text the view puts before a message
    // does not matter.
    EXPECT_TRUE(lines[0].endsWith("Zezovizor connected")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("map received")) << lines[1].toStdString();
}

// Drawing costs time on every update; a switched-off page is left as it is.
TEST_F(DialogPages, UpdatesReachTheMapDebugPageOnlyWhileItIsEnabled) {
    auto& mapDebug = dynamic_cast<MapDebug&>(page(Page::MapDebug));
    Bundle bundle;
    // The Map debug page starts switched off, so the first update must leave the robot hidden and
    // at the origin.
    bundle.state("debugRobot0", Pose::at(100, 50, 0)).state("debugDrehteil", Pose::at(10, 10));

    dialog_->onUpdate(bundle);
    EXPECT_FALSE(mapDebug.scene().robotBody(0).isVisible());
    EXPECT_FALSE(mapDebug.scene().turnedPart().isVisible());
    EXPECT_EQ(mapDebug.scene().robotBody(0).pos(), QPointF(0, 0));

    mapDebug.findChild<QCheckBox*>()->click();
    dialog_->onUpdate(bundle);
    EXPECT_TRUE(mapDebug.scene().robotBody(0).isVisible());
    // After the checkbox turns the page on, the same pose (100, 50) is drawn at one tenth with y
    // flipped, at (10, -5).
    EXPECT_EQ(mapDebug.scene().robotBody(0).pos(), QPointF(10, -5));
    EXPECT_TRUE(mapDebug.scene().turnedPart().isVisible());
}

TEST_F(DialogPages, UpdatesReachThePoseDebugPageOnlyWhileItIsEnabled) {
    auto& poseDebug = dynamic_cast<PoseDebug&>(page(Page::PoseDebug));
    Bundle bundle;
    bundle.state("debugOdometryPose", Pose::at(100, 50, 0));

    dialog_->onUpdate(bundle);
    // The Pose debug page is off at first, so the odometry trace gains its first point only after
    // its checkbox is clicked.
    EXPECT_EQ(poseDebug.scene(PoseDebug::Odometry).tracePoints(), 0u);

    poseDebug.findChild<QCheckBox*>()->click();
    dialog_->onUpdate(bundle);
    EXPECT_EQ(poseDebug.scene(PoseDebug::Odometry).tracePoints(), 1u);
}

}  // namespace
