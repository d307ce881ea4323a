#pragma once
// The device's dialog: a connect button above five pages (Status, Config, Navigation, Map
// debug, Pose debug).
//
// Threads: the GUI thread only; the host delivers every notification there.
// Ownership: the host owns the dialog; the pages, the log and the layouts go with it.

#include <QTabWidget>

#include "plugin/gui/device_widget.h"
#include "velk/qt/log/log.h"

class Config;
class MapDebug;
class Navigation;
class PoseDebug;
class QPushButton;
class Status;

using velk::core::variant::Variant;

// Which of the device's switches simulationDirectExec means; the value travels as an int.
enum class SimulationDirectExecRole { MapDebug = 1, PoseDebug = 3 };

class Dialog : public plugin::gui::DeviceWidget {
    Q_OBJECT

  public:
    explicit Dialog(plugin::gui::DeviceDelegate& delegate);

    void retranslate() override;
    void onConnected() override;
    void onDisconnected() override;
    void onMessage(int role, const Variant& value) override;
    void onUpdate(const plugin::gui::HistoryBundle& bundle) override;

  private slots:
    void on_connectPb_clicked();

  private:
    // Shows the link as the device reports it now: the button enabled and named after
    // the next action, the fixed poses editable only while disconnected.
    void showLinkState();

    QTabWidget* tabWidget_;
    Status* status_;
    Config* config_;
    Navigation* navigation_;
    MapDebug* mapDebug_;
    PoseDebug* poseDebug_;
    velk::qt::log::Log log_;
    QPushButton* connectPb_;
};
