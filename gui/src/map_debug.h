#pragma once
// The "Map debug" page: draws the robots, balls, turned part and workspace the device
// publishes while its map debug output is switched on with the page's "Enable" box.
//
// Threads: the GUI thread only. Owned by the dialog's tab widget.

#include <QWidget>
#include <array>

#include "map_debug_scene.h"
#include "plugin/gui/history.h"

class Dialog;
class QCheckBox;
class QLabel;
class QPushButton;
namespace velk::qt::graphics {
class SimpleView;
}

class MapDebug : public QWidget {
    Q_OBJECT

  public:
    explicit MapDebug(Dialog* dialog);

    void retranslate();
    // Draws the latest debug values; the dialog calls it only while "Enable" is checked.
    void refresh(const plugin::gui::HistoryBundle& bundle);
    bool isDrawing() const;

    const MapDebugScene& scene() const { return scene_; }

  private slots:
    void on_enableCb_toggled(bool checked);
    void on_showAll_clicked();

  private:
    void setRobot(int index, const velk::navigation::Pose& pose);
    void clearDrawing();

    Dialog* dialog_;
    QCheckBox* enableCb_;
    velk::qt::graphics::SimpleView* view_;
    MapDebugScene scene_;
    std::array<QLabel*, MapDebugScene::Robots> robotLabels_{};
    QPushButton* showAll_;
};
