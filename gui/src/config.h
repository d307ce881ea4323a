#pragma once
// The "Config" page: the device's eleven network and map settings, each written to its
// configuration variable as soon as the user changes it (addresses once the field holds a
// whole address and the user leaves it).
//
// Threads: the GUI thread only. Owned by the dialog's tab widget.

#include <QWidget>
#include <array>

#include "plugin/gui/history.h"

class Dialog;
class IpValidator;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

class Config : public QWidget {
    Q_OBJECT

  public:
    static constexpr int Rows = 11;

    explicit Config(Dialog* dialog);

    void retranslate();
    // Shows the values the bundle carries, writing nothing back.
    void refresh(const plugin::gui::HistoryBundle& bundle);

  private slots:
    void on_robotId_valueChanged(int value);
    void on_updaterServerPort_valueChanged(int value);
    void on_commandPort_valueChanged(int value);
    void on_statusReceiverIp_textChanged();
    void on_statusReceiverIp_editingFinished();
    void on_statusReceiverPort_valueChanged(int value);
    void on_terminalMapPort_valueChanged(int value);
    void on_mapWaitTime_valueChanged(int value);
    void on_zezovizorIp_textChanged();
    void on_zezovizorIp_editingFinished();
    void on_zezovizorCommandPort_valueChanged(int value);
    void on_zezovizorReconnectTimeout_valueChanged(int value);
    void on_workspacemargin_valueChanged(int value);

  private:
    struct Row;
    static const std::array<Row, Rows>& rows();

    void show(int row, const velk::core::variant::Variant& value);
    void writeInteger(int row, int value);
    void showAddressValidity(QLineEdit& field);
    void writeAddress(int row);

    Dialog* dialog_;
    std::array<QLabel*, Rows> labels_{};
    // Row by row: a spin box, or for the two addresses a line edit.
    std::array<QWidget*, Rows> editors_{};
    QFormLayout* form_;
    IpValidator* ipValidator_;
};
