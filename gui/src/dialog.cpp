/*
 * Builds the device dialog, a connect button above a tab widget with five pages, and passes the
 * host's notifications on to those pages. Connection changes all go through showLinkState, which
 * turns the Navigation page on or off and names the button after the next action. Log messages
 * carrying role 1000 go into log_, which the Status page's log view shows. Each update bundle
 * refreshes Config and Navigation, and refreshes the two debug pages only while their Enable box
 * is checked. A click on the button disables it until the host reports the new link state.
 */
#include "dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "config.h"
#include "map_debug.h"
#include "navigation.h"
#include "pose_debug.h"
#include "status.h"
#include "velk/qt/log/view.h"

namespace {
// The data role of the device's log text.
constexpr int LogMessageRole = 1000;
}  // namespace

Dialog::Dialog(plugin::gui::DeviceDelegate& delegate)
    : plugin::gui::DeviceWidget(delegate, nullptr),
      tabWidget_(new QTabWidget(this)),
      status_(new Status),
      config_(new Config(this)),
      navigation_(new Navigation(this)),
      mapDebug_(new MapDebug(this)),
      poseDebug_(new PoseDebug(this)),
      connectPb_(new QPushButton(this)) {
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(connectPb_);
    auto* dialogLayout = new QVBoxLayout(this);
    dialogLayout->addLayout(buttonRow);
    dialogLayout->addWidget(tabWidget_);

    // The order of the pages here must match the tab names in retranslate, which names tabs by
    // their index.
    for (QWidget* page : std::initializer_list<QWidget*>{status_, config_, navigation_,
                                                         mapDebug_, poseDebug_})
        tabWidget_->addTab(page, QString());
    // The Status page only shows log_, and onMessage is what fills it.
    status_->logView().setLog(&log_);
    connect(connectPb_, SIGNAL(clicked()), this, SLOT(on_connectPb_clicked()));

    // A dialog opened on a connected device must not offer the fixed poses for editing.
    showLinkState();
    retranslate();
}

void Dialog::retranslate() {
    // The button's text follows the current link state, so a change of language keeps it right.
    connectPb_->setText(trans(isConnected() ? "Disconnect" : "Connect"));
    const char* const tabs[] = {"Status", "Config", "Navigation", "Map debug", "Pose debug"};
    // The names array has five entries and count() is five after the constructor, so each page
    // must have a name here at the same index.
    for (int i = 0; i < tabWidget_->count(); ++i) tabWidget_->setTabText(i, trans(tabs[i]));
    config_->retranslate();
    navigation_->retranslate();
    mapDebug_->retranslate();
    poseDebug_->retranslate();
}

void Dialog::showLinkState() {
    const bool connected = isConnected();
    navigation_->setEnabled(!connected);
    // Turns the button back on after on_connectPb_clicked turned it off; the host calls this
    // through onConnected or onDisconnected.
    connectPb_->setEnabled(true);
    connectPb_->setText(trans(connected ? "Disconnect" : "Connect"));
}

void Dialog::onConnected() {
    showLinkState();
}

void Dialog::onDisconnected() {
    showLinkState();
}

void Dialog::onMessage(int role, const Variant& value) {
    // Messages with any other role are dropped.
    if (role == LogMessageRole)
        log_.postLog(QString::fromStdString(value.toString()), 255);
}

void Dialog::onUpdate(const plugin::gui::HistoryBundle& bundle) {
    config_->refresh(bundle);
    navigation_->refresh(bundle);
    // While a debug page is switched off it gets no bundles, so its drawing stays as it was left.
    if (mapDebug_->isDrawing()) mapDebug_->refresh(bundle);
    if (poseDebug_->isDrawing()) poseDebug_->refresh(bundle);
}

void Dialog::on_connectPb_clicked() {
    // Disabled until the host notifies the outcome, so a second click asks nothing more.
    connectPb_->setEnabled(false);
    // Pending events are handled before the call, so the button is shown disabled while the host
    // connects or disconnects.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (isConnected())
        disconnectDevice();
    else
        connectDevice();
}
