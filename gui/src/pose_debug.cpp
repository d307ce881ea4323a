/*
 * Builds the Pose debug page: an Enable box above a grid of three traces for odometry, camera and
 * real pose, each with a label, a Clear button and a view on its own PoseDebugScene. Checking
 * Enable asks the device, through simulationDirectExec with the PoseDebug role, to turn the output
 * on. While it stays checked, the dialog passes updates to refresh. refresh adds each trace's
 * newest pose to that trace's scene and gives the workspace to the camera and real scenes. Each
 * Clear button empties only its own scene's trace.
 */
#include "pose_debug.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "debug_values.h"
#include "dialog.h"
#include "tavrin/vocabulary/device_variables.h"
#include "velk/qt/graphics/simple_view.h"

using velk::navigation::Pose;
using velk::navigation::PoseList;
namespace state = tavrin::vocabulary::state;

namespace {

// One entry holds the untranslated label, the state variable name and the grid cell that trace's
// view goes in.
struct TraceRow {
    const char* label;
    const char* variable;
    int row;
    int column;
};
// In the order of PoseDebug::Trace.
constexpr std::array<TraceRow, PoseDebug::Traces> TraceRows{{
    {"Odometry pose", state::OdometryPose, 0, 0},
    {"Camera pose", state::CameraPose, 0, 1},
    {"Real pose", state::RealPose, 1, 0},
}};

}  // namespace

// The index i is used for views_, scenes_, labels_, clearButtons_ and TraceRows alike.
PoseDebug::PoseDebug(Dialog* dialog) : dialog_(dialog), enableCb_(new QCheckBox(this)) {
    auto* controls = new QHBoxLayout;
    controls->addWidget(enableCb_);
    controls->addStretch();
    auto* grid = new QGridLayout;
    for (int i = 0; i < Traces; ++i) {
        views_[i] = new velk::qt::graphics::SimpleView(this);
        views_[i]->setScene(&scenes_[i]);
        labels_[i] = new QLabel(this);
        clearButtons_[i] = new QPushButton(this);

        auto* heading = new QHBoxLayout;
        heading->addWidget(labels_[i]);
        heading->addWidget(clearButtons_[i]);
        heading->addStretch();
        auto* cell = new QVBoxLayout;
        cell->addLayout(heading);
        cell->addWidget(views_[i]);
        // Cells (0,0), (0,1) and (1,0) put odometry at the top left, camera at the top right and
        // real pose at the bottom left.
        grid->addLayout(cell, TraceRows[i].row, TraceRows[i].column);

        PoseDebugScene* scene = &scenes_[i];
        // The lambda keeps a pointer to a scene in this page's scenes_, and its connection has
        // this page as context, so it ends when the page is destroyed.
        connect(clearButtons_[i], &QPushButton::clicked, this, [scene] { scene->clearTrace(); });
    }
    auto* page = new QVBoxLayout(this);
    page->addLayout(controls);
    page->addLayout(grid);

    connect(enableCb_, SIGNAL(toggled(bool)), this, SLOT(on_enableCb_toggled(bool)));
}

void PoseDebug::retranslate() {
    enableCb_->setText(dialog_->trans("Enable"));
    for (int i = 0; i < Traces; ++i) {
        labels_[i]->setText(dialog_->trans(TraceRows[i].label));
        clearButtons_[i]->setText(dialog_->trans("Clear"));
    }
}

bool PoseDebug::isDrawing() const {
    return enableCb_->isChecked();
}

void PoseDebug::refresh(const plugin::gui::HistoryBundle& bundle) {
    for (int i = 0; i < Traces; ++i)
        if (const auto pose = latestState<Pose>(bundle, TraceRows[i].variable))
            scenes_[i].addTracePoint(*pose);
    // The odometry scene never gets the workspace; only the camera and real scenes draw it.
    if (const auto corners = latestState<PoseList>(bundle, state::Workspace)) {
        scenes_[Camera].setWorkspace(*corners);
        scenes_[Real].setWorkspace(*corners);
    }
}

void PoseDebug::on_enableCb_toggled(bool checked) {
    // The traces drawn so far stay when the output is switched off.
    dialog_->simulationDirectExec(Variant(static_cast<int>(SimulationDirectExecRole::PoseDebug)),
                                  Variant(checked));
}
