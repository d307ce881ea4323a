/*
 * Builds the Navigation page: one PoseInput for each row of a nine-row table of configuration
 * variables, each beside a label translated through the dialog. The constructor first shows each
 * variable's current value, read through the dialog, and then connects each input's poseChanged to
 * its row's slot, whose write sends the pose to that same variable. refresh shows values from
 * update bundles with the input's signals blocked, so showing a value never writes it back. Slot
 * names carry the field, and each slot passes its row index, in table order, to write.
 */
#include "navigation.h"

#include <QFormLayout>
#include <QLabel>
#include <string>

#include "dialog.h"
#include "pose_input.h"
#include "tavrin/vocabulary/device_variables.h"

using velk::navigation::Pose;

namespace {

namespace config = tavrin::vocabulary::config;

// One row holds the untranslated label given to trans, the configuration variable's name and the
// SLOT() string connect uses for that row.
struct Row {
    const char* label;
    std::string variable;
    const char* slot;
};

// Start poses and ball targets count from 1, garage poses from 0, as the device's
// variables do.
const std::array<Row, Navigation::Rows>& rows() {
    // Built on the first call and kept, so the variable names are made only once.
    static const std::array<Row, Navigation::Rows> table{{
        {"Start pose 1:", config::startPose(1),
         SLOT(on_startPose1_poseChanged(velk::navigation::Pose))},
        {"Start pose 2:", config::startPose(2),
         SLOT(on_startPose2_poseChanged(velk::navigation::Pose))},
        {"Start pose 3:", config::startPose(3),
         SLOT(on_startPose3_poseChanged(velk::navigation::Pose))},
        {"Ball target 1:", config::ballTarget(1),
         SLOT(on_ballTarget1_poseChanged(velk::navigation::Pose))},
        {"Ball target 2:", config::ballTarget(2),
         SLOT(on_ballTarget2_poseChanged(velk::navigation::Pose))},
        {"Ball target 3:", config::ballTarget(3),
         SLOT(on_ballTarget3_poseChanged(velk::navigation::Pose))},
        {"Garage pose 0:", config::garagePose(0),
         SLOT(on_garagePose0_poseChanged(velk::navigation::Pose))},
        {"Garage pose 1:", config::garagePose(1),
         SLOT(on_garagePose1_poseChanged(velk::navigation::Pose))},
        {"Garage pose 2:", config::garagePose(2),
         SLOT(on_garagePose2_poseChanged(velk::navigation::Pose))},
    }};
    return table;
}

}  // namespace

Navigation::Navigation(Dialog* dialog) : dialog_(dialog) {
    auto* form = new QFormLayout(this);
    for (int i = 0; i < Rows; ++i) {
        labels_[i] = new QLabel(this);
        poseInputs_[i] = new PoseInput(this);
        form->addRow(labels_[i], poseInputs_[i]);
    }
    // Filled before the inputs are connected, so that showing the device's poses writes
    // nothing back.
    for (int i = 0; i < Rows; ++i)
        poseInputs_[i]->setPose(dialog_->readConfigVariable(rows()[i].variable).value<Pose>());
    // The slot comes from the table as a string, so each entry must name a declared slot with this
    // exact signature, or Qt rejects the connection when the program runs.
    for (int i = 0; i < Rows; ++i)
        connect(poseInputs_[i], SIGNAL(poseChanged(velk::navigation::Pose)), this, rows()[i].slot);
}

void Navigation::retranslate() {
    for (int i = 0; i < Rows; ++i) labels_[i]->setText(dialog_->trans(rows()[i].label));
}

void Navigation::refresh(const plugin::gui::HistoryBundle& bundle) {
    for (int i = 0; i < Rows; ++i) {
        const plugin::gui::VariableHistoryBuffer* history =
            bundle.getConfigVariableHistory(rows()[i].variable);
        // A variable with no history leaves its field as it was.
        if (!history) continue;
        // The blocker lasts only for this iteration and stops poseChanged, which would otherwise
        // write the shown pose back to the device.
        const QSignalBlocker quiet(poseInputs_[i]);
        poseInputs_[i]->setPose(history->last().value<Pose>());
    }
}

void Navigation::write(int row, const Pose& pose) {
    // row must be 0 to 8; it picks the variable from the same table the constructor used.
    dialog_->writeConfigVariable(rows()[row].variable, Variant(pose));
}

void Navigation::on_startPose1_poseChanged(Pose pose) { write(0, pose); }
void Navigation::on_startPose2_poseChanged(Pose pose) { write(1, pose); }
void Navigation::on_startPose3_poseChanged(Pose pose) { write(2, pose); }
// The ball targets follow the three start poses, so ball target 1 is row 3.
void Navigation::on_ballTarget1_poseChanged(Pose pose) { write(3, pose); }
void Navigation::on_ballTarget2_poseChanged(Pose pose) { write(4, pose); }
void Navigation::on_ballTarget3_poseChanged(Pose pose) { write(5, pose); }
// Garage pose 0 is row 6, because the garage poses count from 0.
void Navigation::on_garagePose0_poseChanged(Pose pose) { write(6, pose); }
void Navigation::on_garagePose1_poseChanged(Pose pose) { write(7, pose); }
void Navigation::on_garagePose2_poseChanged(Pose pose) { write(8, pose); }
