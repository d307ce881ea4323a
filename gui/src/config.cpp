/*
 * Shows the device's configuration variables as a form with one label and one editor per row of a
 * static table, and writes the user's edits back through the dialog. Each table entry gives a
 * row's variable, editor kind, spin box range and step, reader and slot names. The constructor,
 * retranslate, refresh and show all walk the table by index, and the RowIndex values the slots use
 * must follow the table's order. Values come in from the dialog at construction and from the
 * history bundle on refresh, with the editors' signals kept quiet, so only the user's edits reach
 * the per-row slots. Spin box rows write on every change; address rows write only once editing
 * finishes with acceptable input.
 */
#include "config.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <limits>

#include "dialog.h"
#include "ip_validator.h"
#include "tavrin/vocabulary/device_variables.h"

using velk::core::variant::Variant;
namespace config = tavrin::vocabulary::config;

// One form row. The table fills these fields by position, so a new field must go in the same place
// in every entry.
struct Config::Row {
    const char* label;
    const char* variable;
    // An address row has a line edit; every other row a spin box.
    bool isAddress;
    int minimum;
    int maximum;
    int step;
    // How the device's value reads as the spin box's number.
    int (*read)(const Variant& value);
    // The slots of the editor's value signal, and for an address its editing-finished one.
    const char* changedSlot;
    const char* finishedSlot;
};

namespace {
// In the order of the table below.
enum RowIndex {
    RobotIdRow,
    UpdaterServerPortRow,
    CommandPortRow,
    StatusReceiverIpRow,
    StatusReceiverPortRow,
    TerminalMapPortRow,
    MapWaitTimeRow,
    ZezovizorIpRow,
    ZezovizorCommandPortRow,
    ZezovizorReconnectTimeoutRow,
    WorkspaceMarginRow
};
// The largest 16-bit port number, also used as the upper bound of the map wait time row.
constexpr int Port = 65535;
// Each reader narrows the device's value to the row's stored type and returns it as the int a spin
// box takes.
int asUInt8(const Variant& value) { return value.toUInt8(); }
int asUInt16(const Variant& value) { return value.toUInt16(); }
int asInt32(const Variant& value) { return value.toInt32(); }
int asInt(const Variant& value) { return value.toInt(); }
}  // namespace

// The table is built once, on the first call. Address rows leave range, step and reader as zero or
// null, because only spin boxes use them.
const std::array<Config::Row, Config::Rows>& Config::rows() {
    static const std::array<Row, Rows> table{{
        {"Robot ID:", config::RobotId, false, 0, 255, 1, asUInt8,
         SLOT(on_robotId_valueChanged(int)), nullptr},
        {"Updater server port:", config::UpdaterServerPort, false, 0, Port, 1, asUInt16,
         SLOT(on_updaterServerPort_valueChanged(int)), nullptr},
        {"Command port:", config::CommandPort, false, 0, Port, 1, asUInt16,
         SLOT(on_commandPort_valueChanged(int)), nullptr},
        {"Status receiver IP:", config::StatusReceiverIP, true, 0, 0, 0, nullptr,
         SLOT(on_statusReceiverIp_textChanged()), SLOT(on_statusReceiverIp_editingFinished())},
        {"Status receiver port:", config::StatusReceiverPort, false, 0, Port, 1, asUInt16,
         SLOT(on_statusReceiverPort_valueChanged(int)), nullptr},
        {"Terminal map port:", config::TerminalMapPort, false, 0, Port, 1, asUInt16,
         SLOT(on_terminalMapPort_valueChanged(int)), nullptr},
        {"Map wait time:", config::MapWaitTime, false, 0, Port, 1, asUInt16,
         SLOT(on_mapWaitTime_valueChanged(int)), nullptr},
        {"Zezovizor IP:", config::ZezovizorIP, true, 0, 0, 0, nullptr,
         SLOT(on_zezovizorIp_textChanged()), SLOT(on_zezovizorIp_editingFinished())},
        {"Zezovizor command port:", config::ZezovizorCommandPort, false, 0, Port, 1, asUInt16,
         SLOT(on_zezovizorCommandPort_valueChanged(int)), nullptr},
        {"Zezovizor reconnect timeout:", config::ZezovizorReconnectTimeout, false, 0,
         std::numeric_limits<std::int32_t>::max(), 1, asInt32,
         SLOT(on_zezovizorReconnectTimeout_valueChanged(int)), nullptr},
        {"Workspace margin:", config::WorkspaceMargin, false, 0, 1000, 50, asInt,
         SLOT(on_workspacemargin_valueChanged(int)), nullptr},
    }};
    return table;
}

// The constructor makes four passes over the rows: it creates and lays out the editors, configures
// them, fills them and then connects them.
Config::Config(Dialog* dialog) : dialog_(dialog), form_(new QFormLayout(this)) {
    for (int i = 0; i < Rows; ++i) {
        labels_[i] = new QLabel(this);
        if (rows()[i].isAddress)
            editors_[i] = new QLineEdit(this);
        else
            editors_[i] = new QSpinBox(this);
        form_->addRow(labels_[i], editors_[i]);
    }
    // One validator, parented to this widget, is shared by every address field.
    ipValidator_ = new IpValidator(this);
    for (int i = 0; i < Rows; ++i) {
        const Row& row = rows()[i];
        if (row.isAddress) {
            auto* field = static_cast<QLineEdit*>(editors_[i]);
            // The mask allows four groups of up to three digits with '_' as the blank. The
            // validator then judges the digits, and hasAcceptableInput reports both checks
            // together.
            field->setInputMask(QStringLiteral("000.000.000.000;_"));
            field->setValidator(ipValidator_);
        } else {
            auto* box = static_cast<QSpinBox*>(editors_[i]);
            // The range is set before any value, so shown values are clamped into it. For example,
            // a workspace margin of 1030 shows as 1000 and, since nothing is connected yet, is not
            // written back.
            box->setRange(row.minimum, row.maximum);
            box->setSingleStep(row.step);
        }
    }
    // Filled before the editors are connected, so that showing the device's values
    // writes nothing back.
    for (int i = 0; i < Rows; ++i) show(i, dialog_->readConfigVariable(rows()[i].variable));
    // These connections are resolved by name at run time, so each row's slot string must match a
    // slot this class declares with that signature.
    for (int i = 0; i < Rows; ++i) {
        const Row& row = rows()[i];
        if (row.isAddress) {
            connect(editors_[i], SIGNAL(textChanged(QString)), this, row.changedSlot);
            connect(editors_[i], SIGNAL(editingFinished()), this, row.finishedSlot);
        } else {
            connect(editors_[i], SIGNAL(valueChanged(int)), this, row.changedSlot);
        }
    }
}

void Config::retranslate() {
    for (int i = 0; i < Rows; ++i) labels_[i]->setText(dialog_->trans(rows()[i].label));
}

// Variables with no history keep what the editor shows. The blocker stops setValue and setText
// from firing the slots, which would otherwise write the shown value back to the device.
void Config::refresh(const plugin::gui::HistoryBundle& bundle) {
    for (int i = 0; i < Rows; ++i) {
        const plugin::gui::VariableHistoryBuffer* history =
            bundle.getConfigVariableHistory(rows()[i].variable);
        if (!history) continue;
        const QSignalBlocker quiet(editors_[i]);
        show(i, history->last());
    }
}

void Config::show(int row, const Variant& value) {
    if (rows()[row].isAddress)
        static_cast<QLineEdit*>(editors_[row])->setText(QString::fromStdString(value.toString()));
    else
        static_cast<QSpinBox*>(editors_[row])->setValue(rows()[row].read(value));
}

// Writes the spin box's int as a plain int Variant; the row's reader type is not applied on the
// way back.
void Config::writeInteger(int row, int value) {
    dialog_->writeConfigVariable(rows()[row].variable, Variant(value));
}

// Only the Active colour group changes, to light red while the text fails the mask or validator
// and to white otherwise.
void Config::showAddressValidity(QLineEdit& field) {
    QPalette palette = field.palette();
    palette.setColor(QPalette::Active, QPalette::Base,
                     field.hasAcceptableInput() ? QColor(Qt::white) : QColor(255, 128, 128, 255));
    field.setPalette(palette);
}

// Incomplete or invalid text is dropped, so the device keeps its last value while the field stays
// red.
void Config::writeAddress(int row) {
    const auto& field = *static_cast<QLineEdit*>(editors_[row]);
    if (!field.hasAcceptableInput()) return;
    dialog_->writeConfigVariable(rows()[row].variable,
                                 Variant::fromStdString(field.text().toStdString()));
}

void Config::on_robotId_valueChanged(int value) { writeInteger(RobotIdRow, value); }
void Config::on_updaterServerPort_valueChanged(int value) { writeInteger(UpdaterServerPortRow, value); }
void Config::on_commandPort_valueChanged(int value) { writeInteger(CommandPortRow, value); }
// While the user types, an address field only recolours; nothing is written until editing
// finishes.
void Config::on_statusReceiverIp_textChanged() {
    showAddressValidity(*static_cast<QLineEdit*>(editors_[StatusReceiverIpRow]));
}
void Config::on_statusReceiverIp_editingFinished() { writeAddress(StatusReceiverIpRow); }
void Config::on_statusReceiverPort_valueChanged(int value) { writeInteger(StatusReceiverPortRow, value); }
void Config::on_terminalMapPort_valueChanged(int value) { writeInteger(TerminalMapPortRow, value); }
void Config::on_mapWaitTime_valueChanged(int value) { writeInteger(MapWaitTimeRow, value); }
void Config::on_zezovizorIp_textChanged() {
    showAddressValidity(*static_cast<QLineEdit*>(editors_[ZezovizorIpRow]));
}
void Config::on_zezovizorIp_editingFinished() { writeAddress(ZezovizorIpRow); }
void Config::on_zezovizorCommandPort_valueChanged(int value) { writeInteger(ZezovizorCommandPortRow, value); }
void Config::on_zezovizorReconnectTimeout_valueChanged(int value) { writeInteger(ZezovizorReconnectTimeoutRow, value); }
void Config::on_workspacemargin_valueChanged(int value) { writeInteger(WorkspaceMarginRow, value); }
